#pragma once
// Starting programs. Every process the project starts goes through here: the C library's
// posix_spawn runs only what the kernel itself can start, where GLib's spawn functions hand a
// file that is no program to /bin/sh as a script.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace velarin::platform {

struct TSpawnOptions {
  std::string WorkingDir;     // empty: this process's current folder
  int OutputFd = -1;          // standard output and error of the child; -1: this process's own
  bool InheritStdin = false;  // otherwise the child reads /dev/null
};

// Starts argv[0], a path (not looked up on PATH), with the arguments argv holds, this
// process's environment, default signal handling, and no descriptors but the standard three.
// The child's id, for the caller to reap; empty with the reason recorded when it did not start,
// also when the file is not one the kernel can run.
std::optional<pid_t> SpawnProgram(const std::vector<std::string>& argv, const TSpawnOptions& options = {});

// As SpawnProgram, and the child is reaped by the main loop when it ends: no waiting, and no
// process left behind for anyone to collect.
bool SpawnDetached(const std::vector<std::string>& argv);

// True for a regular file with the execute bit for us whose content the system starts as a
// program: an ELF image or a "#!" script. A document with an execute bit is not one.
bool IsProgramFile(const std::string& path);

}  // namespace velarin::platform
