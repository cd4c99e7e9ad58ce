#pragma once

#include <cstdint>

namespace velarin::platform {

// Sends a window-corner preference (0 default, 1 square, 2 rounded, 3 rounded small) to the
// window manager for a native window.
void ApplyCornerPreference(void* nativeWindow, std::uint32_t preference);

}  // namespace velarin::platform
