/*
 * Forwards the script bridge's shell and session requests to TSysUtils. For the launch, explore
 * and exit requests, a false result becomes an EPlatformError carrying TSysUtils' last error text.
 */
#include "platform/linux/BridgeShell.h"

#include "platform/SysUtils.h"

namespace velarin::platform {

namespace {

// Reads the last error text straight after the failed call, so that the message belongs to that
// failure.
void ThrowUnlessDone(bool done) {
  if (!done) throw EPlatformError(TSysUtils::LastErrorText());
}

}  // namespace

void TLinuxBridgeShell::ShellExec(const std::string& filePath, const std::string& arguments) {
  ThrowUnlessDone(TSysUtils::ShellExec(filePath, arguments));
}

void TLinuxBridgeShell::ShellExplore(const std::string& filePath) {
  ThrowUnlessDone(TSysUtils::ShellExplore(filePath));
}

// Passes straight through, with no error check.
std::string TLinuxBridgeShell::GetDosOutput(const std::string& commandLine, const std::string& workingDir,
                                            bool showWindow) {
  return TSysUtils::GetDosOutput(commandLine, workingDir, showWindow);
}

// Fills a fresh vector and returns whatever TSysUtils put in it, with no error check.
std::vector<std::string> TLinuxBridgeShell::GetWindowsCaptions() {
  std::vector<std::string> captions;
  TSysUtils::GetWindowsCaptions(captions);
  return captions;
}

void TLinuxBridgeShell::ExitWindows(std::uint32_t rebootParam) { ThrowUnlessDone(TSysUtils::ExitWindows(rebootParam)); }

}  // namespace velarin::platform
