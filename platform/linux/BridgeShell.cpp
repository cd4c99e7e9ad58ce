#include "platform/linux/BridgeShell.h"

#include "platform/SysUtils.h"

namespace velarin::platform {

namespace {

bool WithReason(bool accepted, std::string& reason) {
  if (!accepted) reason = TSysUtils::LastErrorText();
  return accepted;
}

}  // namespace

bool TLinuxBridgeShell::ShellExec(const std::string& filePath, const std::string& arguments, std::string& reason) {
  return WithReason(TSysUtils::ShellExec(filePath, arguments), reason);
}

bool TLinuxBridgeShell::ShellExplore(const std::string& filePath, std::string& reason) {
  return WithReason(TSysUtils::ShellExplore(filePath), reason);
}

std::string TLinuxBridgeShell::GetDosOutput(const std::string& commandLine, const std::string& workingDir,
                                            bool showWindow) {
  return TSysUtils::GetDosOutput(commandLine, workingDir, showWindow);
}

std::vector<std::string> TLinuxBridgeShell::GetWindowsCaptions() {
  std::vector<std::string> captions;
  TSysUtils::GetWindowsCaptions(captions);
  return captions;
}

bool TLinuxBridgeShell::ExitWindows(std::uint32_t rebootParam, std::string& reason) {
  return WithReason(TSysUtils::ExitWindows(rebootParam), reason);
}

}  // namespace velarin::platform
