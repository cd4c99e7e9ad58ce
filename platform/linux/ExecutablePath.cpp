/*
 * Finds the running program through the /proc/self/exe link; the resolved path is empty when the
 * link cannot be read.
 */
#include "platform/ExecutablePath.h"

#include <system_error>

namespace velarin::platform {

std::filesystem::path RunningExecutableFile() { return "/proc/self/exe"; }

std::filesystem::path RunningExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace velarin::platform
