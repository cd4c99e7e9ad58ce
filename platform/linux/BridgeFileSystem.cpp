#include "platform/linux/BridgeFileSystem.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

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

struct TDescriptor {
  explicit TDescriptor(int fd) : Fd(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (Fd >= 0) close(Fd);
  }
  const int Fd;
};

}  // namespace

bool TLinuxBridgeFileSystem::FileExists(const std::string& path) { return EntryAt(path) == TEntry::Other; }

bool TLinuxBridgeFileSystem::DirExists(const std::string& path) { return EntryAt(path) == TEntry::Folder; }

bool TLinuxBridgeFileSystem::DeleteFile(const std::string& path) {
  return EntryAt(path) != TEntry::Folder && unlink(path.c_str()) == 0;
}

bool TLinuxBridgeFileSystem::DeleteDirectory(const std::string& path) { return TSysUtils::DeleteDirectory(path); }

std::optional<std::string> TLinuxBridgeFileSystem::ReadFileBytes(const std::string& path, std::size_t maxSize) {
  // Opened without waiting, so that a named pipe with no writer does not hold the thread; the
  // type and size are checked on what was opened, not on the name.
  const TDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.Fd < 0 || fstat(file.Fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(status.st_size) > maxSize) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t count = read(file.Fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    // A file that grew past the limit while it was read is refused like a larger one.
    if (static_cast<std::size_t>(count) > maxSize - bytes.size()) return std::nullopt;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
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
