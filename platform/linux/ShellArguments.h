#pragma once
// Argument texts for programs started without a shell.

#include <optional>
#include <string>
#include <vector>

namespace velarin::platform {

// Splits the text into arguments the way a shell would (quotes and backslashes group and
// escape) without expanding anything. Blank text gives no arguments; a malformed one (an
// unmatched quote) gives nothing and records the reason as the last error.
std::optional<std::vector<std::string>> SplitArguments(const std::string& arguments);

// True when the text holds a NUL byte, which no path or argument can carry.
bool HasNulByte(const std::string& text);

}  // namespace velarin::platform
