#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/SysUtils.h"
#include "platform/linux/DefaultHandler.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/ProgramSpawn.h"
#include "platform/linux/ShellArguments.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

using platform::FailWithErrno;

// "https:", "mailto:", "file:" and the like: a scheme before the first colon.
bool IsUri(const std::string& text) { return g_uri_peek_scheme(text.c_str()) != nullptr; }

// The program a bare name stands for on PATH; empty when no program of that name is found there.
std::string ProgramOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return {};
  const platform::TGlibPtr<gchar, g_free> found(g_find_program_in_path(name.c_str()));
  return found && platform::IsProgramFile(found.get()) ? std::string(found.get()) : std::string();
}

}  // namespace

bool TSysUtils::ShellExec(const std::string& filePath, const std::string& arguments) {
  if (filePath.empty()) return FailWithErrno(ENOENT);
  if (platform::HasNulByte(filePath)) return FailWithErrno(EINVAL);
  if (IsUri(filePath)) return platform::LaunchDefaultHandler(filePath);

  std::string program = ProgramOnPath(filePath);
  if (program.empty()) {
    struct stat info {};
    if (stat(filePath.c_str(), &info) != 0) return FailWithErrno(errno);
    if (platform::IsProgramFile(filePath)) program = filePath;
  }
  if (program.empty()) {
    // A document or folder, also one with an execute bit that is no program: its handler is
    // given the file alone.
    const platform::TGObjectPtr<GFile> file(g_file_new_for_commandline_arg(filePath.c_str()));
    return platform::LaunchDefaultHandler(platform::FileUri(file.get()));
  }
  const auto argumentList = platform::SplitArguments(arguments);
  if (!argumentList) return false;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), argumentList->begin(), argumentList->end());
  return platform::SpawnDetached(argv);
}

bool TSysUtils::ShellOpen(const std::string& filePath) { return ShellExec(filePath, {}); }

}  // namespace velarin
