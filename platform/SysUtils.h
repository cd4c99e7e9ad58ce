#pragma once
// System services for the runtime and the packaging tool: files and known folders, programs,
// documents and commands, the open windows and the session. Every folder path returned ends with
// exactly one "/".

#include <cstdint>
#include <string>
#include <vector>

namespace velarin {

class TSysUtils {
public:
  TSysUtils() = delete;

  // Removes the folder and everything in it, permanently and without questions. Symbolic
  // links inside are removed, never followed. False when nothing was there or a part of it
  // could not be removed.
  static bool DeleteDirectory(const std::string& dirPath);

  static std::string GetTempDirPath();           // $TMPDIR or /tmp
  static std::string GetUserDesktopDirPath();    // XDG desktop folder
  static std::string GetUserDocumentsDirPath();  // XDG documents folder
  static std::string GetUserAppDataDirPath();    // $XDG_CONFIG_HOME or ~/.config
  static std::string GetLocalAppDataDirPath();   // $XDG_DATA_HOME or ~/.local/share

  // A URL, document or folder opens with its default handler (the arguments are ignored); a
  // program (an ELF image or a "#!" script with the execute bit), given by path or by a name
  // found on PATH, starts with the arguments split as a shell would split them, but never run
  // through one. Other files with an execute bit are documents. Does not wait for what it started.
  static bool ShellExec(const std::string& filePath, const std::string& arguments);
  static bool ShellOpen(const std::string& filePath);
  // The file manager showing the item selected, else the item's folder opened with its
  // default handler. Whether the item exists is left to the file manager.
  static bool ShellExplore(const std::string& filePath);
  // Runs the command line with /bin/sh in `workingDir` (empty: the current folder), stdin
  // inherited, and waits for it: everything it wrote to stdout and stderr, in the order
  // written, decoded from the locale's character set. Empty when it could not start.
  static std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow);
  // The titles of the top-level windows whose title is not blank, untrimmed, in the window
  // system's order. Empty when the display is not an X11 one.
  static void GetWindowsCaptions(std::vector<std::string>& windowsCaptionsList);
  // rebootParam: a TExitRequest. True when the session manager accepted it.
  static bool ExitWindows(std::uint32_t rebootParam);
  // True when the engine module at the path loads and reports an engine version.
  static bool CheckEdgeIsInstalled(const std::string& engineModulePath);
  // Runs the program with administrator rights through pkexec and waits for it while the main
  // loop keeps running: its exit code, or 0 when it could not start or the user declined, or
  // kStillActive when this process was asked to end (SIGTERM, SIGINT, SIGHUP) before the
  // program did, which then goes on by itself. No Linux exit code reaches kStillActive.
  static std::uint32_t ShellExecAsAdminAndWait(const std::string& filePath, const std::string& params);
  static constexpr std::uint32_t kStillActive = 259;

  // Why the last call that failed on this thread failed, in the system's wording.
  static std::string LastErrorText();
};

}  // namespace velarin
