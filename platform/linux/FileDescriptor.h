#pragma once
// An owned POSIX file descriptor.

#include <unistd.h>

namespace velarin::platform {

class TFileDescriptor {
public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() { Close(); }

  int Get() const { return FFd; }
  void Close() {
    // Not retried on EINTR: on Linux the descriptor is released either way.
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

private:
  int FFd;
};

}  // namespace velarin::platform
