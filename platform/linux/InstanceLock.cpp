#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/InstanceLock.h"
#include "platform/SysUtils.h"

// An advisory flock on a file that is never deleted: removing it while another process
// has it open would let two processes lock two different files of the same name.

namespace velarin::platform {

class TInstanceLock::THandle {
public:
  explicit THandle(int descriptor) : FDescriptor(descriptor) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { close(FDescriptor); }  // releases the lock

  int Descriptor() const { return FDescriptor; }

private:
  int FDescriptor;
};

namespace {

std::string LockFolderPath() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir != nullptr && runtimeDir[0] == '/') return std::string(runtimeDir) + "/";
  return TSysUtils::GetTempDirPath();
}

std::string IdentifierDigest(const std::string& appId) {
  const std::unique_ptr<gchar, decltype(&g_free)> digest(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(appId.data()), appId.size()),
      &g_free);
  return digest.get();
}

}  // namespace

TInstanceLock::TInstanceLock(TState state, std::unique_ptr<THandle> handle)
    : FState(state), FHandle(std::move(handle)) {}
TInstanceLock::TInstanceLock(TInstanceLock&& other) noexcept = default;
TInstanceLock& TInstanceLock::operator=(TInstanceLock&& other) noexcept = default;
TInstanceLock::~TInstanceLock() = default;

std::filesystem::path TInstanceLock::LockFilePath(const std::string& appId) {
  // The user id keeps users apart in a shared temporary folder.
  return LockFolderPath() + "velarin-" + std::to_string(geteuid()) + "-" + IdentifierDigest(appId) + ".lock";
}

TInstanceLock TInstanceLock::Acquire(const std::string& appId) {
  const std::filesystem::path path = LockFilePath(appId);
  // Close-on-exec: a program started later must not inherit, and so keep, the lock.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return {TState::Unavailable, nullptr};
  auto handle = std::make_unique<THandle>(descriptor);

  // A file of another user (planted in a shared folder) must not keep this user's program
  // from starting.
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    return {TState::Unavailable, nullptr};
  }

  int error;
  do {
    error = flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  } while (error == EINTR);
  if (error == 0) return {TState::Acquired, std::move(handle)};
  return {error == EWOULDBLOCK ? TState::HeldByAnotherProcess : TState::Unavailable, nullptr};
}

}  // namespace velarin::platform
