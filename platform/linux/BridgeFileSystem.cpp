#include "platform/linux/BridgeFileSystem.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "platform/linux/FileReplacement.h"

namespace velarin::platform {

namespace {

// What a path names, links followed.
enum class TEntry { None, Folder, Other };

TEntry EntryAt(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return TEntry::None;
  return S_ISDIR(status.st_mode) ? TEntry::Folder : TEntry::Other;
}

}  // namespace

bool TLinuxBridgeFileSystem::FileExists(const std::string& path) { return EntryAt(path) == TEntry::Other; }

bool TLinuxBridgeFileSystem::DirExists(const std::string& path) { return EntryAt(path) == TEntry::Folder; }

bool TLinuxBridgeFileSystem::DeleteFile(const std::string& path) {
  return EntryAt(path) != TEntry::Folder && unlink(path.c_str()) == 0;
}

bool TLinuxBridgeFileSystem::DeleteDirectory(const std::string& path) { return TSysUtils::DeleteDirectory(path); }

std::optional<std::string> TLinuxBridgeFileSystem::ReadFileBytes(const std::string& path) {
  if (EntryAt(path) != TEntry::Other) return std::nullopt;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
  std::string bytes(contents, length);
  g_free(contents);
  return bytes;
}

void TLinuxBridgeFileSystem::ForceDirectories(const std::string& path) {
  if (!path.empty()) g_mkdir_with_parents(path.c_str(), 0777);
}

std::unique_ptr<IFileReplacement> TLinuxBridgeFileSystem::BeginReplaceFile(const std::string& path) {
  return std::make_unique<TFileReplacement>(path);
}

std::string TLinuxBridgeFileSystem::TempDirPath() { return TSysUtils::GetTempDirPath(); }

std::string TLinuxBridgeFileSystem::UserDocumentsDirPath() { return TSysUtils::GetUserDocumentsDirPath(); }

std::string TLinuxBridgeFileSystem::UserDesktopDirPath() { return TSysUtils::GetUserDesktopDirPath(); }

std::string TLinuxBridgeFileSystem::UserAppDataDirPath() { return TSysUtils::GetUserAppDataDirPath(); }

}  // namespace velarin::platform
