#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velarin::platform {

// Starts the program with the arguments (after its own path) and does not wait for it. The
// main loop reaps the new process when it ends. False when it could not start.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace velarin::platform
