/*
 * Replaces this process with another program; execv returns only on failure, so any return carries
 * its reason.
 */
#include "platform/ProcessReplace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velarin::platform {

std::string ReplaceProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size());
  // texts owns the strings for as long as execv may read the pointers in argv.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  ::execv(texts.front().c_str(), argv.data());
  return std::strerror(errno);
}

}  // namespace velarin::platform
