#pragma once
// The shell and session services of the script bridge on a Linux desktop.

#include "core/bridge/BridgePlatform.h"

namespace velarin::platform {

class TLinuxBridgeShell final : public IBridgeShell {
public:
  void ShellExec(const std::string& filePath, const std::string& arguments) override;
  void ShellExplore(const std::string& filePath) override;
  std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow) override;
  std::vector<std::string> GetWindowsCaptions() override;
  void ExitWindows(std::uint32_t rebootParam) override;
};

}  // namespace velarin::platform
