#pragma once
// The single-instance rule's lock: one per application identifier and user, held by at
// most one process at a time. The operating system releases it when its process ends, however
// it ends, so a crashed instance never blocks the next start.

#include <filesystem>
#include <memory>
#include <string>

namespace velarin::platform {

class TInstanceLock {
public:
  enum class TState {
    Acquired,              // this process holds the lock until the object is destroyed
    HeldByAnotherProcess,  // another instance runs
    Unavailable,           // no lock could be created; the start goes on without one
  };

  // Tries once, without waiting. Keep the result alive for the life of the process.
  static TInstanceLock Acquire(const std::string& appId);
  // The lock's file: in $XDG_RUNTIME_DIR (the temporary folder when that is not set), named
  // from a digest of the identifier, so any identifier gives a safe name of its own.
  static std::filesystem::path LockFilePath(const std::string& appId);

  TInstanceLock(TInstanceLock&& other) noexcept;
  TInstanceLock& operator=(TInstanceLock&& other) noexcept;
  ~TInstanceLock();

  TState State() const { return FState; }

private:
  class THandle;
  TInstanceLock(TState state, std::unique_ptr<THandle> handle);

  TState FState;
  std::unique_ptr<THandle> FHandle;  // the open, locked file while Acquired
};

}  // namespace velarin::platform
