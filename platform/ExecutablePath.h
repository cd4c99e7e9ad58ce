#pragma once

#include <filesystem>

namespace velarin::platform {

// A path through which the running executable's file can always be opened, even if it was
// moved or replaced since the start.
std::filesystem::path RunningExecutableFile();
// The running executable's real path (its folder holds the files that stand beside it).
std::filesystem::path RunningExecutablePath();

}  // namespace velarin::platform
