#pragma once
// The work area (the monitor less panels and docks) that a new top-level window opens on.

#include "core/ui/WindowSizeLimits.h"

#include <optional>

namespace velarin::platform {

// The primary monitor's work area, or the first monitor's when none is marked primary; empty
// without a display or a monitor.
std::optional<TWorkArea> NewWindowWorkArea();

}  // namespace velarin::platform
