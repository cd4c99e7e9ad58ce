#pragma once
// The zoom steps of Ctrl+wheel and Ctrl+plus/minus, and the range of the zoom factor.

namespace velarin::engine {

inline constexpr double kMinimumZoom = 0.25;
inline constexpr double kMaximumZoom = 5.0;

// The next step above (zoomIn) or below the factor; the factor itself at either end.
double NextZoomLevel(double factor, bool zoomIn);

}  // namespace velarin::engine
