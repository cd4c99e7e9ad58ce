#pragma once
// Hands work to the GLib main loop of the user-interface thread.

#include <functional>

namespace velarin::engine {

// Runs the procedure later from the default main context, never inside this call; callable
// from any thread. An exception escaping it is reported under the name `where`.
void InvokeLater(const char* where, std::function<void()> procedure);

}  // namespace velarin::engine
