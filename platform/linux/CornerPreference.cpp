#include "platform/CornerPreference.h"

namespace velarin::platform {

// X11 and Wayland window managers take no per-window corner preference: the request is
// accepted and changes nothing, and no error is reported, as on window managers that predate it.
void ApplyCornerPreference(void*, std::uint32_t) {}

}  // namespace velarin::platform
