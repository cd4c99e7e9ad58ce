#pragma once

namespace velarin::platform {

// Starts the GUI toolkit (it may take its own options out of the arguments). False when there is
// no display to show windows on.
bool InitializeUserInterface(int& argc, char**& argv);

}  // namespace velarin::platform
