#pragma once
// The main window's size settings kept within what a screen can show: a size far beyond the
// monitor would make the engine allocate surfaces for it.

#include <optional>

namespace velarin {

// The bound for every size when the monitor's work area is unknown.
inline constexpr int kMaxWindowExtent = 16384;

struct TWorkArea {
  int Width;
  int Height;
};

// Outer size and size limits in pixels; a limit of 0 or less means none.
struct TWindowSizes {
  int Width;
  int Height;
  int MinWidth;
  int MinHeight;
  int MaxWidth;
  int MaxHeight;
};

// Each size and each limit set is brought into 1 .. the work area's extent (kMaxWindowExtent
// when there is no work area); limits that are not set stay 0. Values inside that range are
// kept as they are.
TWindowSizes ClampWindowSizes(const TWindowSizes& sizes, std::optional<TWorkArea> workArea);

}  // namespace velarin
