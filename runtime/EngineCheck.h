#pragma once
// The check that the web engine can be used, made before any window opens, and the offer to
// install it when it cannot.

#include "runtime/ExeZipLoader.h"

namespace velarin::runtime {

// True when the engine module in the cache folder loads and reports an engine version. When it
// does not: tells the user (EdgeInstaller 0), or asks and runs the installer entry elevated
// while a busy window shows, then starts the program anew on success. False whenever this
// start must end here (exit code 0): the user was told why, or a new instance took over.
bool EnsureEngineAvailable(const TStartupState& state);

}  // namespace velarin::runtime
