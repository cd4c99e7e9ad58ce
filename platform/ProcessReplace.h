#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velarin::platform {

// Runs the program in place of this process (same process id, environment and standard
// streams), with the arguments after its own path. Returns only when it could not be started,
// with the reason.
std::string ReplaceProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace velarin::platform
