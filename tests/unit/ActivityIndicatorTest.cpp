/*
 * Renders the activity indicator into an off-screen 64×64 ARGB cairo surface and checks the pixels
 * it leaves. Draw paints one frame for a type, colour and time, then scans every pixel. It counts
 * those with nonzero alpha and notes whether any differs from the premultiplied form of the
 * requested colour. The first test compares frames taken 0.45 seconds apart for every type and
 * colour pair, and the second maps raw setting integers to a type and a colour.
 */
#include "runtime/ActivityIndicator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velarin::runtime {
namespace {

constexpr int kSize = 64;

struct TFrame {
  std::vector<std::uint32_t> Pixels;  // premultiplied ARGB
  int Painted = 0;
  bool OnlyColor = true;  // every painted pixel is of the indicator's colour
};

TFrame Draw(TIndicatorType type, TIndicatorColor color, double seconds) {
  // The surface is released when the TGlibPtr leaves scope, after the scan below has read its
  // buffer.
  const platform::TGlibPtr<cairo_surface_t, cairo_surface_destroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
  {
    // The context is destroyed inside this inner scope, so all drawing is finished before the
    // surface is flushed and read.
    const platform::TGlibPtr<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
    DrawActivityIndicator(cr.get(), kSize, type, color, seconds);
  }
  // cairo needs a flush before its raw buffer is read directly, so that pending drawing reaches
  // that memory.
  cairo_surface_flush(surface.get());
  TFrame frame;
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < kSize; ++y) {
    // Rows are stride bytes apart, which may be more than kSize * 4, so each row start is computed
    // from stride rather than by indexing one flat array.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    for (int x = 0; x < kSize; ++x) {
      const std::uint32_t pixel = row[x];
      frame.Pixels.push_back(pixel);
      const std::uint32_t alpha = pixel >> 24;
      if (alpha == 0) continue;
      ++frame.Painted;
      // Premultiplied: white has every channel equal to alpha, black has them all 0.
      const std::uint32_t level = color == TIndicatorColor::White ? alpha : 0;
      // For example, white at alpha 0x80 must read 0x80808080, and black at the same alpha must
      // read 0x80000000; an anti-aliased edge in any other tint clears OnlyColor.
      const std::uint32_t expected = (alpha << 24) | (level << 16) | (level << 8) | level;
      if (pixel != expected) frame.OnlyColor = false;
    }
  }
  return frame;
}

TEST(ActivityIndicator, EachTypeDrawsInItsColourAndMoves) {
  for (const auto type : {TIndicatorType::MomentumDots, TIndicatorType::RotatingSector, TIndicatorType::SectorRing}) {
    for (const auto color : {TIndicatorColor::Black, TIndicatorColor::White}) {
      const std::string name = std::to_string(static_cast<int>(type)) + "/" + std::to_string(static_cast<int>(color));
      const TFrame first = Draw(type, color, 0.0);
      const TFrame later = Draw(type, color, 0.45);
      EXPECT_GT(first.Painted, 0) << name;
      // Painting half the surface or more fails, so a filled square cannot pass as an indicator.
      EXPECT_LT(first.Painted, kSize * kSize / 2) << name;
      EXPECT_TRUE(first.OnlyColor && later.OnlyColor) << name;
      // Any single pixel that differs between 0 and 0.45 seconds counts as movement.
      EXPECT_NE(first.Pixels, later.Pixels) << name;
    }
  }
}

TEST(ActivityIndicator, SettingsOutsideTheKnownValuesGiveMomentumDotsInWhite) {
  const struct {
    std::int32_t Value;
    TIndicatorType Type;
    TIndicatorColor Color;
  } cases[] = {
      {0, TIndicatorType::MomentumDots, TIndicatorColor::Black},
      {1, TIndicatorType::RotatingSector, TIndicatorColor::White},
      {2, TIndicatorType::SectorRing, TIndicatorColor::White},
      {3, TIndicatorType::MomentumDots, TIndicatorColor::White},
      {-1, TIndicatorType::MomentumDots, TIndicatorColor::White},
  };
  // Each value goes through both mappings. 0 gives black and every other listed value gives white,
  // while 3 and -1 fall back to MomentumDots.
  for (const auto& test : cases) {
    EXPECT_EQ(IndicatorTypeFromSetting(test.Value), test.Type) << test.Value;
    EXPECT_EQ(IndicatorColorFromSetting(test.Value), test.Color) << test.Value;
  }
}

}  // namespace
}  // namespace velarin::runtime
