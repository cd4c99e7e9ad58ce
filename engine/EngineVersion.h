#pragma once
// The engine's version and whether it can run here.

#include <string>

namespace velarin::engine {

// The WebKitGTK version the module runs on ("2.50.6").
std::string WebKitVersionString();

// The engine can be used when GTK initialises, which needs a display. The library itself is
// there: the module could not have been loaded otherwise. Initialises GTK when the program has
// not; call it on the user-interface thread.
bool EngineUsable();

}  // namespace velarin::engine
