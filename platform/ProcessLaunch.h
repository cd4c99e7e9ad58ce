#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velarin::platform {

// Starts the program with the arguments (after its own path) and does not wait for it. The
// new process is not a child that needs reaping by the caller. False when it could not start.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace velarin::platform
