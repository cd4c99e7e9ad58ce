/*
 * Tests ClampWindowSizes, which bounds a window's size and its minimum and maximum limits. The
 * bound is the work area when one is given, and a fixed 16384 when there is none or the area is
 * empty. Fields packs the six values into a tuple, so one EXPECT_EQ compares them all.
 */
#include "core/ui/WindowSizeLimits.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace velarin {
namespace {

// std::tie builds a tuple of references, so the comparison is field by field.
auto Fields(const TWindowSizes& s) {
  return std::tie(s.Width, s.Height, s.MinWidth, s.MinHeight, s.MaxWidth, s.MaxHeight);
}

TEST(WindowSizeLimits, KeepsSizesWithinTheWorkArea) {
  constexpr TWorkArea kFullHd{1920, 1040};
  // Sizes are kept between 1 and the bound. A zero limit stays 0, and a negative limit becomes 0.
  // In the INT_MAX case, a zero maximum width stays 0 while the width is clamped to 1920.
  const struct {
    const char* Description;
    TWindowSizes Settings;
    std::optional<TWorkArea> WorkArea;
    TWindowSizes Expected;
  } cases[] = {
      {"defaults stay", {800, 600, 0, 0, 0, 0}, kFullHd, {800, 600, 0, 0, 0, 0}},
      {"limits inside stay", {1000, 700, 300, 200, 1600, 900}, kFullHd, {1000, 700, 300, 200, 1600, 900}},
      {"exactly the work area stays",
       {1920, 1040, 1920, 1040, 1920, 1040},
       kFullHd,
       {1920, 1040, 1920, 1040, 1920, 1040}},
      {"999999999 everywhere",
       {999999999, 999999999, 999999999, 999999999, 999999999, 999999999},
       kFullHd,
       {1920, 1040, 1920, 1040, 1920, 1040}},
      {"one pixel over", {1921, 1041, 1921, 1041, 1921, 1041}, kFullHd, {1920, 1040, 1920, 1040, 1920, 1040}},
      {"INT_MAX", {INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MAX}, kFullHd, {1920, 1040, 1920, 0, 0, 1040}},
      {"no size below one pixel", {0, -5, 0, 0, 0, 0}, kFullHd, {1, 1, 0, 0, 0, 0}},
      {"negative limits mean none", {800, 600, -1, INT_MIN, -100, -1}, kFullHd, {800, 600, 0, 0, 0, 0}},
      {"no work area: the fixed bound",
       {999999999, 20000, 16385, 300, 999999999, 16384},
       std::nullopt,
       {16384, 16384, 16384, 300, 16384, 16384}},
      {"no work area: values inside stay",
       {4000, 3000, 100, 100, 8000, 6000},
       std::nullopt,
       {4000, 3000, 100, 100, 8000, 6000}},
      {"an empty work area counts as none", {20000, 700, 0, 0, 0, 0}, TWorkArea{0, 0}, {16384, 700, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The description is printed on failure to name the case.
    EXPECT_EQ(Fields(ClampWindowSizes(c.Settings, c.WorkArea)), Fields(c.Expected)) << c.Description;
  }
}

}  // namespace
}  // namespace velarin
