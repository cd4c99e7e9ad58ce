#pragma once
// The script bridge's view of the disk and of the user's folders.

#include "core/bridge/BridgePlatform.h"

namespace velarin::platform {

class TLinuxBridgeFileSystem final : public IBridgeFileSystem {
public:
  bool FileExists(const std::string& path) override;
  bool DirExists(const std::string& path) override;
  // A symbolic link to a folder counts as the folder and is left alone; any other link is
  // removed itself, never its target.
  bool DeleteFile(const std::string& path) override;
  bool DeleteDirectory(const std::string& path) override;
  std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSize) override;
  void ForceDirectories(const std::string& path) override;
  std::unique_ptr<IFileReplacement> BeginReplaceFile(const std::string& path) override;

  std::string TempDirPath() override;
  std::string UserDocumentsDirPath() override;
  std::string UserDesktopDirPath() override;
  std::string UserAppDataDirPath() override;
};

}  // namespace velarin::platform
