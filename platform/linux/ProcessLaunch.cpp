/*
 * Starts a program detached from this one, with its own path as argv[0] ahead of the given
 * arguments.
 */
#include "platform/ProcessLaunch.h"

#include "platform/linux/ProgramSpawn.h"

namespace velarin::platform {

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return SpawnDetached(argv);
}

}  // namespace velarin::platform
