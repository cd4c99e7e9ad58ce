/*
 * Steps the zoom factor through a fixed ascending list: zooming in gives the first step clearly
 * above the factor, and zooming out gives the last step clearly below it.
 */
#include "engine/ZoomLevels.h"

#include <array>

namespace velarin::engine {
namespace {

constexpr std::array kZoomSteps = {0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                   1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
// Factors this close to a step count as that step.
constexpr double kTolerance = 1e-3;

}  // namespace

double NextZoomLevel(double factor, bool zoomIn) {
  if (zoomIn) {
    for (const double step : kZoomSteps) {
      // Example: a factor of 1.0995 counts as 1.1, since 1.1 is not above 1.1005, so zooming in
      // goes to 1.25.
      if (step > factor + kTolerance) return step;
    }
  } else {
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
      if (*step < factor - kTolerance) return *step;
    }
  }
  // At or beyond either end of the list no step qualifies, and the factor comes back unchanged.
  return factor;
}

}  // namespace velarin::engine
