#pragma once

#include <gio/gio.h>

#include <string>

namespace velarin::platform {

// Opens the URI (a web address, a mail address, a file:// document or folder) with the
// application the desktop associates with it. False, with the reason recorded as the last
// error, when none takes it.
bool LaunchDefaultHandler(const std::string& uri);

// The URI of the file, "file:///..." for a local one.
std::string FileUri(GFile* file);

}  // namespace velarin::platform
