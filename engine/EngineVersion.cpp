/*
 * Reports the running WebKitGTK version and whether GTK can start.
 */
#include "engine/EngineVersion.h"

#include <webkit2/webkit2.h>

namespace velarin::engine {

std::string WebKitVersionString() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

// gtk_init_check returns false instead of exiting when no display opens.
bool EngineUsable() { return gtk_init_check(nullptr, nullptr); }

}  // namespace velarin::engine
