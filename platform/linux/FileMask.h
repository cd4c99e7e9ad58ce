#pragma once
// File type masks of the open and save dialogs, matched the way desktop users expect.

#include <string_view>

namespace velarin::platform {

// Whether a file name (UTF-8) matches a mask such as "*.png" or "*.htm;*.html": "*" and "?"
// wildcards, letter case ignored, blanks around each ";"-separated pattern ignored. "*" and
// "*.*" match every name, also one without a dot; a mask without any pattern matches every
// name too.
bool MatchesFileMask(std::string_view fileName, std::string_view mask);

}  // namespace velarin::platform
