/*
 * Draws three animated activity indicators with cairo, each one depending only on the elapsed
 * seconds, and hosts them in a GTK drawing area. The tick callback measures time from the first
 * frame the clock delivers and queues a redraw on every frame. The draw handler then paints at the
 * smaller of the allocated width and height. Setting integers map to an indicator type and a
 * color, and unknown values fall back to momentum dots or to white.
 */
#include "runtime/ActivityIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velarin::runtime {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSegments = 8;
constexpr double kSegmentSeconds = 0.1;  // one step of the segment animations

// Like fmod, but never negative, so times before a dot's delay still give a value in [0, period);
// e.g. Wrap(-0.12, 1.8) is 1.68.
double Wrap(double value, double period) {
  const double wrapped = std::fmod(value, period);
  return wrapped < 0 ? wrapped + period : wrapped;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, slow at both ends and fast in the middle.
double EaseInOutCubic(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }

void SetColor(cairo_t* cr, TIndicatorColor color, double alpha) {
  const double level = color == TIndicatorColor::White ? 1.0 : 0.0;
  cairo_set_source_rgba(cr, level, level, level, alpha);
}

// Dots running round the circle one behind the other, slow at the top and fast at the bottom,
// so that they bunch up and spread out again.
void DrawMomentumDots(cairo_t* cr, double size, TIndicatorColor color, double seconds) {
  constexpr int kDots = 5;
  constexpr double kLapSeconds = 1.8;
  constexpr double kDelaySeconds = 0.12;
  const double centre = size / 2;
  const double orbit = size * 0.38;
  SetColor(cr, color, 1.0);
  for (int dot = 0; dot < kDots; ++dot) {
    // Each dot trails the one before it by 0.12 s; e.g. at 1.0 s dot 2 is (1.0 - 0.24) / 1.8 =
    // 0.42 of the way round its lap.
    const double lap = Wrap(seconds - dot * kDelaySeconds, kLapSeconds) / kLapSeconds;
    // Starts at the top, since cairo's y axis points down.
    const double angle = -kPi / 2 + 2 * kPi * EaseInOutCubic(lap);
    // A new sub-path per dot keeps the circles from being joined by lines, so one fill paints all
    // five.
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre + orbit * std::cos(angle), centre + orbit * std::sin(angle), size * 0.05, 0, 2 * kPi);
  }
  cairo_fill(cr);
}

void StrokeSegment(cairo_t* cr, double size, int segment) {
  constexpr double kGap = kPi / 36;
  const double step = 2 * kPi / kSegments;
  // Each of the 8 segments spans 45 degrees, shortened by 5 degrees at each end to leave a gap
  // between neighbours.
  const double start = -kPi / 2 + segment * step + kGap;
  cairo_new_path(cr);
  cairo_arc(cr, size / 2, size / 2, size * 0.36, start, start + step - 2 * kGap);
  cairo_stroke(cr);
}

// One bright segment running round a faint ring, with a fading tail.
void DrawRotatingSector(cairo_t* cr, double size, TIndicatorColor color, double seconds) {
  // The head moves on one segment every 0.1 s, a full lap every 0.8 s; e.g. 0.35 s gives segment
  // 3.
  const int head = static_cast<int>(Wrap(seconds, kSegments * kSegmentSeconds) / kSegmentSeconds);
  for (int segment = 0; segment < kSegments; ++segment) {
    const int behind = (head - segment + kSegments) % kSegments;
    // The head is opaque, the two segments behind it get 0.7 and 0.4, and the rest 0.2.
    SetColor(cr, color, behind < 3 ? 1.0 - behind * 0.3 : 0.2);
    StrokeSegment(cr, size, segment);
  }
}

// The ring fills segment by segment, then empties the same way.
void DrawSectorRing(cairo_t* cr, double size, TIndicatorColor color, double seconds) {
  // A 1.6 s cycle of 16 steps: steps 0 to 7 light segments 0 up to step, and steps 8 to 15 keep
  // lit only the segments after step - 8; e.g. step 10 lights segments 3 to 7.
  const int step = static_cast<int>(Wrap(seconds, 2 * kSegments * kSegmentSeconds) / kSegmentSeconds);
  for (int segment = 0; segment < kSegments; ++segment) {
    const bool lit = step < kSegments ? segment <= step : segment > step - kSegments;
    SetColor(cr, color, lit ? 1.0 : 0.2);
    StrokeSegment(cr, size, segment);
  }
}

}  // namespace

// Unknown values, 0 included, give MomentumDots.
TIndicatorType IndicatorTypeFromSetting(std::int32_t value) {
  switch (value) {
    case 1:
      return TIndicatorType::RotatingSector;
    case 2:
      return TIndicatorType::SectorRing;
    default:
      return TIndicatorType::MomentumDots;
  }
}

// Only 0 gives black; any other value gives white.
TIndicatorColor IndicatorColorFromSetting(std::int32_t value) {
  return value == 0 ? TIndicatorColor::Black : TIndicatorColor::White;
}

void DrawActivityIndicator(cairo_t* cr, double size, TIndicatorType type, TIndicatorColor color, double seconds) {
  // Save and restore keep the line width, line cap and source color from leaking into later
  // drawing on the same context.
  cairo_save(cr);
  cairo_set_line_width(cr, size * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  switch (type) {
    case TIndicatorType::MomentumDots:
      DrawMomentumDots(cr, size, color, seconds);
      break;
    case TIndicatorType::RotatingSector:
      DrawRotatingSector(cr, size, color, seconds);
      break;
    case TIndicatorType::SectorRing:
      DrawSectorRing(cr, size, color, seconds);
      break;
  }
  cairo_restore(cr);
}

TActivityIndicator::TActivityIndicator(int size, TIndicatorType type, TIndicatorColor color)
    : FType(type), FColor(color), FArea(platform::RefGObject(gtk_drawing_area_new())) {
  gtk_widget_set_size_request(FArea.get(), size, size);
  FDraw = platform::TSignalConnection(FArea.get(), "draw", G_CALLBACK(HandleDraw), this);
  // Both callbacks receive this raw pointer; the destructor removes the tick callback so that it
  // cannot run on a destroyed indicator.
  FTickId = gtk_widget_add_tick_callback(FArea.get(), HandleTick, this, nullptr);
}

TActivityIndicator::~TActivityIndicator() { gtk_widget_remove_tick_callback(FArea.get(), FTickId); }

gboolean TActivityIndicator::HandleDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  const auto* indicator = static_cast<TActivityIndicator*>(self);
  // The shorter side is used, so a non-square allocation gets a square indicator in its top-left
  // corner.
  const double size = std::min(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
  DrawActivityIndicator(cr, size, indicator->FType, indicator->FColor, indicator->FSeconds);
  // FALSE lets other draw handlers of the widget run as well.
  return FALSE;
}

gboolean TActivityIndicator::HandleTick(GtkWidget* widget, GdkFrameClock* clock, gpointer self) {
  auto* indicator = static_cast<TActivityIndicator*>(self);
  const gint64 now = gdk_frame_clock_get_frame_time(clock);
  // A negative FStartTime means no tick has run yet; the first tick sets it, so every animation
  // starts at 0 s.
  if (indicator->FStartTime < 0) indicator->FStartTime = now;
  // Frame times are in microseconds.
  indicator->FSeconds = static_cast<double>(now - indicator->FStartTime) / G_USEC_PER_SEC;
  gtk_widget_queue_draw(widget);
  // Keeps ticking for as long as the widget exists.
  return G_SOURCE_CONTINUE;
}

}  // namespace velarin::runtime
