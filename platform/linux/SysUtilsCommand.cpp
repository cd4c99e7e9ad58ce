#include <glib-unix.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/Locale.h"
#include "platform/SysUtils.h"
#include "platform/linux/ShellArguments.h"

namespace velarin {

namespace {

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

// Everything until the last writer has closed the pipe, in one growing buffer: the text is
// decoded as a whole afterwards, so a character split across two reads stays intact and NUL
// bytes are kept.
std::string ReadToEnd(int fd) {
  std::string bytes;
  std::array<char, 64 * 1024> chunk;
  for (;;) {
    const ssize_t count = read(fd, chunk.data(), chunk.size());
    if (count > 0) {
      bytes.append(chunk.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return bytes;
    }
  }
}

void Reap(GPid pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// A Linux command has no console window of its own, so showWindow has nothing to show or hide.
std::string TSysUtils::GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool) {
  if (platform::HasNulByte(commandLine) || platform::HasNulByte(workingDir)) return {};
  int ends[2];
  if (!g_unix_open_pipe(ends, FD_CLOEXEC, nullptr)) return {};
  TFileDescriptor readEnd(ends[0]);
  TFileDescriptor writeEnd(ends[1]);

  const std::vector<std::string> texts{"/bin/sh", "-c", commandLine};
  const std::vector<const char*> argv = platform::ArgumentVector(texts);
  GPid pid = 0;
  // Standard output and standard error share one write end, so the output keeps the order in
  // which the command wrote it.
  const bool started = g_spawn_async_with_pipes_and_fds(
      workingDir.empty() ? nullptr : workingDir.c_str(), argv.data(), nullptr,
      GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_CHILD_INHERITS_STDIN), nullptr, nullptr, -1, writeEnd.Get(),
      writeEnd.Get(), nullptr, nullptr, 0, &pid, nullptr, nullptr, nullptr, nullptr);
  // Our copy must go, or the end of the output would never be seen.
  writeEnd.Close();
  if (!started) return {};

  std::string bytes = ReadToEnd(readEnd.Get());
  readEnd.Close();
  Reap(pid);
  return platform::DecodeLocaleText(bytes);
}

}  // namespace velarin
