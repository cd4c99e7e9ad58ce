#include <glib-unix.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/Locale.h"
#include "platform/SysUtils.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/ProgramSpawn.h"
#include "platform/linux/ShellArguments.h"

namespace velarin {

namespace {

// Everything until the last writer has closed the pipe, in one growing buffer: the text is
// decoded as a whole afterwards, so a character split across two reads stays intact and NUL
// bytes are kept.
std::string ReadToEnd(int fd) {
  std::string bytes;
  std::array<char, std::size_t{64} * 1024> chunk;
  for (;;) {
    const ssize_t count = read(fd, chunk.data(), chunk.size());
    if (count > 0) {
      bytes.append(chunk.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return bytes;
    }
  }
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// A Linux command has no console window of its own, so showWindow has nothing to show or hide.
std::string TSysUtils::GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool) {
  if (platform::HasNulByte(commandLine) || platform::HasNulByte(workingDir)) return {};
  int ends[2];
  if (!g_unix_open_pipe(ends, FD_CLOEXEC, nullptr)) return {};
  platform::TFileDescriptor readEnd(ends[0]);
  platform::TFileDescriptor writeEnd(ends[1]);

  // Standard output and standard error share one write end, so the output keeps the order in
  // which the command wrote it.
  platform::TSpawnOptions options;
  options.WorkingDir = workingDir;
  options.OutputFd = writeEnd.Get();
  options.InheritStdin = true;
  const std::optional<pid_t> pid = platform::SpawnProgram({"/bin/sh", "-c", commandLine}, options);
  // Our copy must go, or the end of the output would never be seen.
  writeEnd.Close();
  if (!pid) return {};

  std::string bytes = ReadToEnd(readEnd.Get());
  readEnd.Close();
  Reap(*pid);
  return platform::DecodeLocaleText(bytes);
}

}  // namespace velarin
