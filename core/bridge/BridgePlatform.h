#pragma once
// What the script bridge needs of the world around it: the main window, the browser that
// carries the page, the file dialogs, the disk and the user's folders, and a message box.
// The runtime puts the real ones in place; tests put fakes.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velarin {

// How the services below report failure. A result answers the question an operation asks (is it
// there, was anything deleted, what is stored); an operation that could not be carried out
// throws EPlatformError, whose what() is the system's wording of why and the text the page
// receives, for example
//   Cannot create file "/home/ann/x.txt". Permission denied
class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TWindowState { Normal, Minimized, Maximized };

// The requests that end the user's session or the system, numbered as the system services' own
// parameter numbers them.
enum TExitRequest : std::uint32_t { erLogoff = 4, erPowerOff = 5, erReboot = 6 };

// Border styles of the settings' WindowBorder value.
enum TBorderStyle { bsNone = 0, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class IBridgeMainWindow {
public:
  virtual ~IBridgeMainWindow() = default;
  // Any value outside bsNone..bsSizeToolWin gives the sizeable window.
  virtual void SetBorderStyle(int borderStyle) = 0;
  // The state last asked for or last reported by the window manager, whichever came later.
  virtual TWindowState WindowState() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // The window covers its whole monitor, above panels and without a border, or leaves that
  // state for the one it had before.
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool StayOnTop() const = 0;
  virtual void SetStayOnTop(bool stayOnTop) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

class IBridgeBrowser {
public:
  virtual ~IBridgeBrowser() = default;
  // The outcome is not reported: a reply the page cannot take is lost.
  virtual void PostWebMessageAsJson(const std::string& json) = 0;
  // 1.0 is 100 %.
  virtual double ZoomFactor() = 0;
  virtual void SetZoomFactor(double zoomFactor) = 0;
  // Gives the keyboard focus to the page host's container, then to the browser.
  virtual void FocusPage() = 0;
  // Runs the script in the page without waiting for its result.
  virtual void ExecuteScript(const std::string& script) = 0;
};

struct TFileTypeItem {
  std::string DisplayName;
  std::string FileMask;
  bool operator==(const TFileTypeItem&) const = default;
};

struct TFileDialogOptions {
  std::string FileName;  // initial name, or a path whose folder the dialog opens in
  std::string Title;
  std::vector<TFileTypeItem> FileTypes;  // in the order shown
  bool OverwritePrompt = false;          // save dialog only
};

// The open and save dialogs. Each keeps its state (the folder last chosen) from one call to
// the next. Shown modally to the main window; the main loop keeps running meanwhile, so other
// calls may be handled before Execute returns.
class IFileDialog {
public:
  virtual ~IFileDialog() = default;
  // The full path of the chosen file; nothing when the user cancelled or the dialog was
  // closed by CancelOpen.
  virtual std::optional<std::string> Execute(const TFileDialogOptions& options) = 0;
  // Ends a dialog that is showing as if the user had cancelled it.
  virtual void CancelOpen() = 0;
};

// A file being written in place of another: the data goes to a temporary file beside the
// target (the final target when the path is a symbolic link), and Commit moves it into place
// in one step, keeping the permissions of the file it replaces. Dropped without Commit, it
// removes the temporary file and leaves the old file as it was.
class IFileReplacement {
public:
  virtual ~IFileReplacement() = default;
  virtual void Write(std::string_view data) = 0;  // throws EPlatformError
  virtual void Commit() = 0;                      // throws EPlatformError
};

class IBridgeFileSystem {
public:
  virtual ~IBridgeFileSystem() = default;
  // Following symbolic links: a folder is not a file, and a file is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirExists(const std::string& path) = 0;
  // Plain deletion of one file (no trash); false when nothing was deleted.
  virtual bool DeleteFile(const std::string& path) = 0;
  // The folder and everything in it, permanently; false when it could not be done.
  virtual bool DeleteDirectory(const std::string& path) = 0;
  // The whole of a regular file of at most maxSize bytes, following symbolic links; nothing
  // for a larger file, for anything else (a folder, a device, a named pipe) and when it cannot
  // be read. Reading never blocks on a pipe and never takes more than maxSize bytes.
  virtual std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSize) = 0;
  // Creates every missing folder of `path`; failures are left for the write that follows.
  virtual void ForceDirectories(const std::string& path) = 0;
  // Starts replacing the file at `path`; throws EPlatformError when the temporary file cannot be
  // made.
  virtual std::unique_ptr<IFileReplacement> BeginReplaceFile(const std::string& path) = 0;

  // The user's folders, each ending with "/".
  virtual std::string TempDirPath() = 0;
  virtual std::string UserDocumentsDirPath() = 0;
  virtual std::string UserDesktopDirPath() = 0;
  virtual std::string UserAppDataDirPath() = 0;
};

// Programs, documents, the file manager, console commands, the open windows and the session.
class IBridgeShell {
public:
  virtual ~IBridgeShell() = default;
  // Opens a document, folder or URL with its default handler, or starts a program with the
  // arguments (split like a shell would, but never run through one). Does not wait. Throws
  // EPlatformError when nothing could be started.
  virtual void ShellExec(const std::string& filePath, const std::string& arguments) = 0;
  // Shows the item selected in the file manager; throws EPlatformError when it cannot.
  virtual void ShellExplore(const std::string& filePath) = 0;
  // Runs the command line through the system's command interpreter in `workingDir` (empty: the
  // current folder) and returns everything it wrote to standard output and standard error, in
  // the order written, once it has ended. Empty when it could not start.
  virtual std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow) = 0;
  // The titles of the top-level windows whose title is not blank, untrimmed, in the window
  // system's order.
  virtual std::vector<std::string> GetWindowsCaptions() = 0;
  // rebootParam: a TExitRequest, carried out without asking other programs. Throws
  // EPlatformError when the session or the system refused it.
  virtual void ExitWindows(std::uint32_t rebootParam) = 0;
};

// The current user's registry: a tree of keys ("\" between levels, a leading "\" ignored)
// holding named string values. Key and value names are matched without regard to ASCII case
// and kept as first written. Every operation stands alone: nothing stays open between calls.
class IRegistry {
public:
  virtual ~IRegistry() = default;
  // Creates the key and any missing parents, then writes the value. False when the key cannot
  // be opened or created; throws EPlatformError when the store fails while changing data.
  virtual bool WriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
  // Nothing when the key cannot be opened or holds no value of that name.
  virtual std::optional<std::string> ReadString(const std::string& key, const std::string& name) = 0;
  virtual bool ValueExists(const std::string& key, const std::string& name) = 0;
  // True only when the value was there and is gone.
  virtual bool DeleteValue(const std::string& key, const std::string& name) = 0;
  virtual bool KeyExists(const std::string& key) = 0;
  // The key with every key below it. True only when it was there and is gone.
  virtual bool DeleteKey(const std::string& key) = 0;
};

class IBridgeDesktop {
public:
  virtual ~IBridgeDesktop() = default;
  // A modal message box with one OK button, centred on the screen.
  virtual void ShowMessage(const std::string& message) = 0;
  // The decimal separator of the user's regional settings, in UTF-8: one character, which may
  // take more than one byte ("\u066B" in a Persian locale).
  virtual std::string DecimalSeparator() = 0;
};

}  // namespace velarin
