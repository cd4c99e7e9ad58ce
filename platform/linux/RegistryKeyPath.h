#pragma once
// Registry key paths taken apart into their levels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::platform {

// The levels of a key path below the root. "\" separates them and nothing else does ("/" is
// an ordinary character). One leading "\" is ignored, and so is one trailing "\"
// ("\Software\Acme\" is "Software\Acme"). Any other empty level ("a\\b", "\\a", "a\\") names
// no key: nothing. "" and "\" alone name the root: no levels.
std::optional<std::vector<std::string>> SplitRegistryKeyPath(std::string_view path);

}  // namespace velarin::platform
