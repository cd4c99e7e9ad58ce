#include <cstdlib>

#include "platform/Environment.h"

namespace velarin::platform {

namespace {

// A NUL byte would silently cut the text short at the C interface.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

bool IsValidName(const std::string& name) {
  return !name.empty() && name.find('=') == std::string::npos && !HasNul(name);
}

}  // namespace

bool SetProcessEnvironmentVariable(const std::string& name, const std::string& value) {
  return IsValidName(name) && !HasNul(value) && setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool RemoveProcessEnvironmentVariable(const std::string& name) {
  return IsValidName(name) && unsetenv(name.c_str()) == 0;
}

}  // namespace velarin::platform
