#pragma once
// The system's MIME database, which overlays the built-in content types of served files.

#include <string>
#include <vector>

namespace velarin::platform {

// The contents of the system's mime.types file, then of the user's own one, in the order
// in which they overlay the built-in list. Files that are missing or unreadable are left out.
std::vector<std::string> ReadSystemMimeDatabase();

}  // namespace velarin::platform
