#pragma once
// The shell and session services of the script bridge on a Linux desktop.

#include "core/bridge/BridgePlatform.h"

namespace velarin::platform {

class TLinuxBridgeShell final : public IBridgeShell {
public:
  bool ShellExec(const std::string& filePath, const std::string& arguments, std::string& reason) override;
  bool ShellExplore(const std::string& filePath, std::string& reason) override;
  std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow) override;
  std::vector<std::string> GetWindowsCaptions() override;
  bool ExitWindows(std::uint32_t rebootParam, std::string& reason) override;
};

}  // namespace velarin::platform
