/*
 * Starts programs with posix_spawn after rejecting arguments it could not pass. SpawnProgram
 * checks argv, fills a file-action list and an attribute set through the two Describe overloads,
 * and reports any error number through FailWithErrno. SpawnDetached adds a GLib child watch so
 * that the main loop reaps the child. IsProgramFile checks a path by reading the head of the file.
 */
#include "platform/linux/ProgramSpawn.h"

#include <fcntl.h>
#include <glib.h>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "core/payload/ProgramImage.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/ShellArguments.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin::platform {

namespace {

class TFileActions {
public:
  // The flag records whether init succeeded, so the destructor destroys only what was initialised.
  TFileActions() { FValid = posix_spawn_file_actions_init(&FActions) == 0; }
  ~TFileActions() {
    if (FValid) posix_spawn_file_actions_destroy(&FActions);
  }
  TFileActions(const TFileActions&) = delete;
  TFileActions& operator=(const TFileActions&) = delete;

  bool Valid() const { return FValid; }
  posix_spawn_file_actions_t* Get() { return &FActions; }

private:
  posix_spawn_file_actions_t FActions{};
  bool FValid = false;
};

class TSpawnAttributes {
public:
  TSpawnAttributes() { FValid = posix_spawnattr_init(&FAttributes) == 0; }
  ~TSpawnAttributes() {
    if (FValid) posix_spawnattr_destroy(&FAttributes);
  }
  TSpawnAttributes(const TSpawnAttributes&) = delete;
  TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;

  bool Valid() const { return FValid; }
  posix_spawnattr_t* Get() { return &FAttributes; }

private:
  posix_spawnattr_t FAttributes{};
  bool FValid = false;
};

int Describe(TFileActions& actions, const TSpawnOptions& options) {
  posix_spawn_file_actions_t* list = actions.Get();
  // Each step runs only if the one before returned 0, so the first error number is the one
  // returned.
  int result = 0;
  if (!options.InheritStdin) result = posix_spawn_file_actions_addopen(list, 0, "/dev/null", O_RDONLY, 0);
  if (result == 0 && options.OutputFd >= 0) {
    // The same descriptor becomes both standard output and standard error of the child.
    result = posix_spawn_file_actions_adddup2(list, options.OutputFd, 1);
    if (result == 0) result = posix_spawn_file_actions_adddup2(list, options.OutputFd, 2);
  }
  if (result == 0 && !options.WorkingDir.empty()) {
    result = posix_spawn_file_actions_addchdir_np(list, options.WorkingDir.c_str());
  }
  // Descriptors opened without close-on-exec by any library of this process stay here.
  if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(list, 3);
  return result;
}

// What this process ignores or handles is no business of the program: every signal starts at
// its default, none blocked.
int Describe(TSpawnAttributes& attributes) {
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  int result = posix_spawnattr_setsigdefault(attributes.Get(), &all);
  if (result == 0) result = posix_spawnattr_setsigmask(attributes.Get(), &none);
  // The two signal sets take effect in the child only with these flags.
  if (result == 0) result = posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  return result;
}

// The child watch has already reaped the child by the time this runs.
void ChildEnded(GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }

}  // namespace

std::optional<pid_t> SpawnProgram(const std::vector<std::string>& argv, const TSpawnOptions& options) {
  if (argv.empty() || argv[0].empty()) {
    // An empty argv or an empty program path is reported as a missing file.
    FailWithErrno(ENOENT);
    return std::nullopt;
  }
  for (const std::string& text : argv) {
    // A NUL byte would cut the C string passed to the child, so such input is refused rather than
    // shortened.
    if (HasNulByte(text)) {
      FailWithErrno(EINVAL);
      return std::nullopt;
    }
  }
  if (HasNulByte(options.WorkingDir)) {
    FailWithErrno(EINVAL);
    return std::nullopt;
  }
  TFileActions actions;
  TSpawnAttributes attributes;
  int result = !actions.Valid() || !attributes.Valid() ? ENOMEM : Describe(actions, options);
  if (result == 0) result = Describe(attributes);
  std::vector<char*> pointers;
  // posix_spawn takes non-const char pointers, so it gets a copy of argv.
  std::vector<std::string> texts = argv;
  pointers.reserve(texts.size());
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn never retries with /bin/sh (the C library dropped that in 2.15): a file the
  // kernel cannot start fails with ENOEXEC.
  if (result == 0)
    result = posix_spawn(&pid, texts[0].c_str(), actions.Get(), attributes.Get(), pointers.data(), environ);
  // posix_spawn returns the error number rather than setting errno.
  if (result != 0) {
    FailWithErrno(result);
    return std::nullopt;
  }
  return pid;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  const std::optional<pid_t> pid = SpawnProgram(argv);
  if (!pid) return false;
  g_child_watch_add(*pid, ChildEnded, nullptr);
  return true;
}

bool IsProgramFile(const std::string& path) {
  // access checks the execute bit against this process's real user and group.
  if (HasNulByte(path) || access(path.c_str(), X_OK) != 0) return false;
  // Non-blocking, so that a named pipe put in the file's place cannot hold the open.
  const TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info {};
  if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::array<char, kProgramImageHeadSize> head{};
  ssize_t count;
  do {
    // pread reads from offset 0 whatever the descriptor's position; a short file gives a short
    // head.
    count = pread(file.Get(), head.data(), head.size(), 0);
  } while (count < 0 && errno == EINTR);
  // An empty file (count 0) or a failed read is not a program.
  return count > 0 && IsProgramImage(std::string_view(head.data(), static_cast<std::size_t>(count)));
}

}  // namespace velarin::platform
