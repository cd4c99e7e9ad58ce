#pragma once
// The process environment, which programs started later inherit. Change it only while no
// other thread runs: the C library's environment is not guarded against concurrent use.

#include <string>

namespace velarin::platform {

// False, changing nothing, when the name is empty or holds "=" or a NUL byte, or the
// value holds a NUL byte.
bool SetProcessEnvironmentVariable(const std::string& name, const std::string& value);
// Removing a variable that is not set succeeds.
bool RemoveProcessEnvironmentVariable(const std::string& name);

}  // namespace velarin::platform
