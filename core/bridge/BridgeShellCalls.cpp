#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/JsonList.h"
#include "core/text/StrUtils.h"

namespace velarin {

namespace {

// The system's wording of a failure reads as a sentence; the page gets it without the trailing
// spaces, line breaks and periods.
std::string FailureText(std::string reason) {
  while (!reason.empty() &&
         (reason.back() == ' ' || reason.back() == '\r' || reason.back() == '\n' || reason.back() == '.')) {
    reason.pop_back();
  }
  return TStrUtils::StringToJsonString(reason);
}

}  // namespace

void TBrowserExternalModule::HandleShellExecute(const std::string& uuid, const nlohmann::json& data) {
  std::string filePath;
  if (!ReadRequiredArg(uuid, data, "filePath", filePath)) return;
  const std::string arguments = ReadArgText(data, "arguments", "");
  ReplyDone(uuid, [&] { FShell.ShellExec(filePath, arguments); });
}

void TBrowserExternalModule::HandleShellExplore(const std::string& uuid, const nlohmann::json& data) {
  std::string filePath;
  if (!ReadRequiredArg(uuid, data, "filePath", filePath)) return;
  ReplyDone(uuid, [&] { FShell.ShellExplore(filePath); });
}

void TBrowserExternalModule::HandleShellCommand(const std::string& uuid, const nlohmann::json& data) {
  std::string command;
  if (!ReadRequiredArg(uuid, data, "command", command)) return;
  const std::string workingDir = ReadArgText(data, "workingDir", "");
  // Only the exact text "true" (which a JSON true also reads as) shows the window.
  const bool showWindow = ReadArgText(data, "showWindow", "false") == "true";
  std::string output = FShell.GetDosOutput(command, workingDir, showWindow);
  std::string result = TStrUtils::StringToJsonString(output);
  // The output may be tens of megabytes: it goes before the reply is built from its JSON text.
  std::string().swap(output);
  ReplySuccess(uuid, std::move(result));
}

void TBrowserExternalModule::HandleShellWindows(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, JsonStringList(FShell.GetWindowsCaptions()));
}

void TBrowserExternalModule::ReplyDone(const std::string& uuid, const std::function<void()>& action) {
  try {
    action();
  } catch (const EPlatformError& error) {
    ReplyFailure(uuid, FailureText(error.what()));
    return;
  }
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleSystemLogoff(const std::string& uuid, const nlohmann::json&) {
  ReplyDone(uuid, [this] { FShell.ExitWindows(erLogoff); });
}

void TBrowserExternalModule::HandleSystemReboot(const std::string& uuid, const nlohmann::json&) {
  ReplyDone(uuid, [this] { FShell.ExitWindows(erReboot); });
}

void TBrowserExternalModule::HandleSystemShutdown(const std::string& uuid, const nlohmann::json&) {
  ReplyDone(uuid, [this] { FShell.ExitWindows(erPowerOff); });
}

}  // namespace velarin
