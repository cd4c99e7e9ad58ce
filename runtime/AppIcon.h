#pragma once

#include "runtime/ExeZipLoader.h"

namespace velarin::runtime {

// [App] Icon: the PNG or SVG file of the application folder that every window of the
// application shows as its icon. One that is missing or unreadable is reported on standard
// error, and the application starts with the desktop's default icon.
void ApplyAppIcon(const TStartupState& state);

}  // namespace velarin::runtime
