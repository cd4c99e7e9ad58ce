#pragma once
// The native half of the script bridge: takes the calls the page posts through window.vlr,
// runs the handler of each function identifier and answers with a reply envelope that the
// page pairs with its waiting promise.
//
// Everything runs on the user-interface thread. A handler that shows a modal dialog lets the
// main loop run, so further calls may be handled (and answered) before it returns.

#include "core/archive/AppFiles.h"
#include "core/bridge/BridgePlatform.h"
#include "core/browser/EngineInterface.h"
#include "core/menu/MainMenuBuilder.h"
#include "core/menu/MenuModel.h"
#include "core/settings/ProjectIni.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// A call message that cannot be read, or an argument of the wrong JSON type. The call gets no
// reply.
class EBridgeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The text of `data[key]`: a string as it is, a number as its JSON text, true and false as
// words; a missing key or null gives `defaultValue`; an object or array raises EBridgeError.
std::string ReadArgText(const nlohmann::json& data, std::string_view key, const std::string& defaultValue);
// A JSON true or false; anything else gives `defaultValue`.
bool ReadArgFlag(const nlohmann::json& data, std::string_view key, bool defaultValue);
// Like ReadArgText, but reports instead of raising: false when the key is missing or its value
// is an object or array; a null gives an empty text.
bool TryReadArgText(const nlohmann::json& object, std::string_view key, std::string& text);

// "{"uuid": "<uuid>", "success": <true|false>, "result": <result>}", the uuid as it came but
// for lone surrogates, which are written as their escapes.
std::string FormatReplyEnvelope(const std::string& uuid, bool success, const std::string& result);

class TBrowserExternalModule {
public:
  // The services are process-wide and must outlive the module.
  TBrowserExternalModule(IBridgeFileSystem& fileSystem, IBridgeDesktop& desktop, IBridgeShell& shell,
                         IRegistry& registry, std::unique_ptr<IFileDialog> fileOpenDialog,
                         std::unique_ptr<IFileDialog> fileSaveDialog);
  ~TBrowserExternalModule();
  TBrowserExternalModule(const TBrowserExternalModule&) = delete;
  TBrowserExternalModule& operator=(const TBrowserExternalModule&) = delete;

  // The browser control's web-message handler.
  void EdgeBrowserWebMessageReceived(engine::IWebMessageReceivedEventArgs& args);

  // The result is taken over: a reply may be tens of megabytes, held once at a time.
  void PostReply(const std::string& uuid, bool success, std::string result);
  void ReplySuccess(const std::string& uuid, std::string result) { PostReply(uuid, true, std::move(result)); }
  void ReplyFailure(const std::string& uuid, std::string result) { PostReply(uuid, false, std::move(result)); }

  // Ends any file dialog that is showing, as if cancelled; the main window calls it as it closes.
  void CancelDialogs();

  // Set by the main window right after creating the module; none is owned. Without ExeZip the
  // module runs in no-archive mode.
  const IAppFiles* ExeZip = nullptr;
  const TProjectIni* ProjectINI = nullptr;
  IBridgeMainWindow* MainForm = nullptr;
  IBridgeBrowser* BrowserForm = nullptr;
  // The running executable's full path, its folder (ending with "/"), and the command line
  // after the program's path.
  std::string ExePath;
  std::string AppDirPath;
  std::vector<std::string> Arguments;
  bool InFullscreen = false;
  // Draws the menu bar the page builds; none: menu calls change only the module's own model.
  IMainMenuView* MainMenuView = nullptr;
  std::function<void(TBrowserExternalModule& sender)> OnAppCloseRequest;

private:
  using THandler = void (TBrowserExternalModule::*)(const std::string& uuid, const nlohmann::json& data);
  struct TDispatchEntry;
  static const TDispatchEntry* FindDispatchEntry(int funcID);
  void DispatchMessage(engine::IWebMessageReceivedEventArgs& args);

  // The page's path rule: an absolute path as it is, any other behind the executable's folder.
  std::string ResolveAppPath(const std::string& path) const;

  // The text of `data[key]` like ReadArgText, but a string is referred to where it lies in
  // `data` rather than copied (large file contents); other values are converted into `storage`.
  static std::string_view ReadArgTextView(const nlohmann::json& data, std::string_view key, std::string& storage);
  // Reads a key that must not be empty; otherwise replies the failure "Missing <key>" and
  // gives false.
  bool ReadRequiredArg(const std::string& uuid, const nlohmann::json& data, std::string_view key, std::string& value);
  // Replaces the file at `target` with what `write` gives it and answers true, or the text of
  // the error that stopped it (the old file then stays as it was).
  void ReplaceFileAndReply(const std::string& uuid, const std::string& target,
                           const std::function<void(IFileReplacement& file)>& write);
  // Turns the text of the `contents` argument into the bytes of the file `filePath`, a piece
  // at a time, and replies as ReplaceFileAndReply does.
  using TTextToBytes = void (*)(std::string_view text, std::size_t chunkSize,
                                const std::function<void(std::string_view bytes)>& sink);
  void WriteFileFromText(const std::string& uuid, const nlohmann::json& data, TTextToBytes toBytes);
  void ReplyFlag(const std::string& uuid, bool value) { ReplySuccess(uuid, value ? "true" : "false"); }
  // Shows one of the two dialogs; `showing` guards against the same dialog being started
  // again from a call handled while it is open.
  void RunFileDialog(IFileDialog* dialog, bool& showing, const std::string& uuid, const nlohmann::json& data,
                     const std::string& defaultTitle, bool isSaveDialog);

  // One handler for each call of window.vlr.
#define VELARIN_BRIDGE_CALL(id, name, handler, noArchiveMessage, parameters, result) \
  void handler(const std::string& uuid, const nlohmann::json& data);
#include "core/bridge/BridgeCalls.def"
#undef VELARIN_BRIDGE_CALL

  // Replies true once `action` is carried out, or the system's reason when it throws
  // EPlatformError.
  void ReplyDone(const std::string& uuid, const std::function<void()>& action);

  // Reply the fixed failures and return false when the key (and the name) is missing or empty.
  bool ReadRegistryKey(const std::string& uuid, const nlohmann::json& data, std::string& key);
  bool ReadRegistryKeyAndName(const std::string& uuid, const nlohmann::json& data, std::string& key, std::string& name);

  // The bytes of a menu image source: the archive entry of that name, else the file of that
  // name in the executable's folder, else the file the name itself gives.
  std::string ReadMenuImage(const std::string& source) const;
  // Hands the menu to the view (attaching the click event the first time).
  void RenderMainMenu();
  void MainMenuItemClick(std::int32_t id);

  IBridgeFileSystem& FFileSystem;
  IBridgeDesktop& FDesktop;
  IBridgeShell& FShell;
  IRegistry& FRegistry;
  std::unique_ptr<IFileDialog> FileOpenDialog;
  std::unique_ptr<IFileDialog> FileSaveDialog;
  bool FOpenDialogShowing = false;
  bool FSaveDialogShowing = false;
  TMainMenuBuilder FMainMenu{[this](const std::string& source) { return ReadMenuImage(source); }};
};

}  // namespace velarin
