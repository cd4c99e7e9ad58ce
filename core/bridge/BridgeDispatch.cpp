#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/BridgeMessageJson.h"
#include "core/diagnostics/ErrorReport.h"
#include "core/pagehost/DocumentScript.h"
#include "core/text/StrUtils.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace velarin {

namespace {

// The uuid goes into the envelope as it came; a text that would end its string literal early
// would make the whole reply invalid JSON, which the browser refuses.
bool CanQuoteRaw(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

nlohmann::json ParseMessage(engine::IWebMessageReceivedEventArgs& args) {
  std::string_view jsonText;
  if (engine::Failed(args.get_WebMessageAsJson(jsonText))) throw EBridgeError("the message cannot be read");
  nlohmann::json message = ParseBridgeMessageJson(jsonText);
  if (message.is_discarded()) throw EBridgeError("the message is not JSON");
  if (!message.is_object()) throw EBridgeError("the message is not a JSON object");
  return message;
}

std::string ReadMessageText(const nlohmann::json& message, std::string_view key) {
  if (!message.contains(key)) throw EBridgeError("the message has no \"" + std::string(key) + "\"");
  return ReadArgText(message, key, "");
}

}  // namespace

struct TBrowserExternalModule::TDispatchEntry {
  int FuncID;
  THandler Handler;
  // Shown instead of running the handler when there is no archive; nullptr when the call
  // works without one.
  const char* NoArchiveMessage;
};

TBrowserExternalModule::TBrowserExternalModule(IBridgeFileSystem& fileSystem, IBridgeDesktop& desktop,
                                               IBridgeShell& shell, IRegistry& registry,
                                               std::unique_ptr<IFileDialog> fileOpenDialog,
                                               std::unique_ptr<IFileDialog> fileSaveDialog)
    : FFileSystem(fileSystem),
      FDesktop(desktop),
      FShell(shell),
      FRegistry(registry),
      FileOpenDialog(std::move(fileOpenDialog)),
      FileSaveDialog(std::move(fileSaveDialog)) {}

TBrowserExternalModule::~TBrowserExternalModule() = default;

const TBrowserExternalModule::TDispatchEntry* TBrowserExternalModule::FindDispatchEntry(int funcID) {
  using M = TBrowserExternalModule;
  static constexpr TDispatchEntry kTable[] = {
#define VELARIN_BRIDGE_CALL(id, name, handler, noArchiveMessage, parameters, result) \
  {id, &M::handler, noArchiveMessage},
#include "core/bridge/BridgeCalls.def"
#undef VELARIN_BRIDGE_CALL
  };
  const auto found = std::find_if(std::begin(kTable), std::end(kTable),
                                  [funcID](const TDispatchEntry& entry) { return entry.FuncID == funcID; });
  return found == std::end(kTable) ? nullptr : found;
}

void TBrowserExternalModule::EdgeBrowserWebMessageReceived(engine::IWebMessageReceivedEventArgs& args) {
  // The engine's event delivery does not expect exceptions: a call that cannot be handled is
  // reported here and gets no reply.
  try {
    DispatchMessage(args);
  } catch (...) {
    PrintError("bridge call ignored", std::current_exception());
  }
}

void TBrowserExternalModule::DispatchMessage(engine::IWebMessageReceivedEventArgs& args) {
  if (ExeZip == nullptr) {
    std::string text;
    if (engine::Failed(args.TryGetWebMessageAsString(text))) text.clear();
    if (text == kWebBrowserClickedMessage) {
      if (BrowserForm != nullptr) BrowserForm->FocusPage();
      return;
    }
  }

  // Each message has its own parsed copy on this frame, so a call handled while a handler
  // waits in a modal dialog cannot disturb the arguments of the waiting one.
  const nlohmann::json message = ParseMessage(args);
  const std::string idText = ReadMessageText(message, "id");
  const std::string uuid = ReadMessageText(message, "uuid");
  const auto data = message.find("data");
  if (data == message.end() || !data->is_object()) throw EBridgeError("the message has no \"data\" object");

  std::int32_t funcID = 0;
  if (!TryParseIniInteger(idText, funcID)) return;
  const TDispatchEntry* entry = FindDispatchEntry(funcID);
  if (entry == nullptr) return;
  if (ExeZip == nullptr && entry->NoArchiveMessage != nullptr) {
    FDesktop.ShowMessage(entry->NoArchiveMessage);
    return;
  }
  (this->*entry->Handler)(uuid, *data);
}

void TBrowserExternalModule::PostReply(const std::string& uuid, bool success, std::string result) {
  if (!CanQuoteRaw(uuid)) {
    std::cerr << "velarin: bridge reply not sent: the request identifier holds a quote, backslash or control "
                 "character\n";
    return;
  }
  const std::string envelope = FormatReplyEnvelope(uuid, success, result);
  // The result goes before the engine makes its own copy of the envelope.
  std::string().swap(result);
  if (BrowserForm != nullptr) BrowserForm->PostWebMessageAsJson(envelope);
}

bool TBrowserExternalModule::ReadRequiredArg(const std::string& uuid, const nlohmann::json& data, std::string_view key,
                                             std::string& value) {
  value = ReadArgText(data, key, "");
  if (!value.empty()) return true;
  ReplyFailure(uuid, TStrUtils::StringToJsonString("Missing " + std::string(key)));
  return false;
}

void TBrowserExternalModule::CancelDialogs() {
  if (FileOpenDialog) FileOpenDialog->CancelOpen();
  if (FileSaveDialog) FileSaveDialog->CancelOpen();
}

std::string TBrowserExternalModule::ResolveAppPath(const std::string& path) const {
  return path.starts_with('/') ? path : AppDirPath + path;
}

}  // namespace velarin
