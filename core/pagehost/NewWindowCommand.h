#pragma once
// A page's request to open a "file:" URL in a new window starts the program again on that
// URL, as a new process; every other URL is left to the browser engine.

#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// True when the URI begins with "file:", in any letter case.
bool NewWindowStartsInstance(std::string_view uri);

// The arguments after the executable's own path: the application identifier, which exempts
// the new process from the single-instance rule and the password prompt, then its start URL.
// Each is one argument as it stands, so no quoting is involved.
std::vector<std::string> NewWindowArguments(std::string_view appId, std::string_view uri);

}  // namespace velarin
