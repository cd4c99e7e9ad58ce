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

// Starts program + arguments and does not wait; the process is not left for us to reap. False
// with the reason recorded when it could not start.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

// A null-terminated argument vector pointing into the texts, which must outlive it.
std::vector<const char*> ArgumentVector(const std::vector<std::string>& texts);

// True when the text holds a NUL byte, which no path or argument can carry.
bool HasNulByte(const std::string& text);

}  // namespace velarin::platform
