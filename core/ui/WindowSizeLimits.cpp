/*
 * Clamps the window's size and size limits against the work area. When no work area is usable,
 * kMaxWindowExtent is used in each direction.
 */
#include "core/ui/WindowSizeLimits.h"

#include <algorithm>

namespace velarin {

namespace {

// A size is always at least 1: 0 or -5 becomes 1, and 20000 against a 1920-wide work area becomes
// 1920.
int ClampSize(int size, int extent) { return std::clamp(size, 1, extent); }

// Unset limits (0 or less) come out as 0 rather than 1, so they stay unset.
int ClampLimit(int limit, int extent) { return limit > 0 ? std::min(limit, extent) : 0; }

}  // namespace

TWindowSizes ClampWindowSizes(const TWindowSizes& sizes, std::optional<TWorkArea> workArea) {
  // A work area without room counts as none.
  const TWorkArea bound = workArea && workArea->Width > 0 && workArea->Height > 0
                              ? *workArea
                              : TWorkArea{kMaxWindowExtent, kMaxWindowExtent};
  return {ClampSize(sizes.Width, bound.Width),     ClampSize(sizes.Height, bound.Height),
          ClampLimit(sizes.MinWidth, bound.Width), ClampLimit(sizes.MinHeight, bound.Height),
          ClampLimit(sizes.MaxWidth, bound.Width), ClampLimit(sizes.MaxHeight, bound.Height)};
}

}  // namespace velarin
