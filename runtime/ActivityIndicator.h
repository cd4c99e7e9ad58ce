#pragma once
// The busy indicator of the engine installer window: three cairo-drawn animations in black or
// white, animated by the widget's frame clock.

#include <cairo.h>
#include <gtk/gtk.h>

#include "platform/linux/GLibHandles.h"

#include <cstdint>

namespace velarin::runtime {

enum class TIndicatorType { MomentumDots, RotatingSector, SectorRing };
enum class TIndicatorColor { Black, White };

// Setting values outside the known ones give momentum dots and white.
TIndicatorType IndicatorTypeFromSetting(std::int32_t value);
TIndicatorColor IndicatorColorFromSetting(std::int32_t value);

// Draws the frame `seconds` after the animation started into the square (0, 0, size, size).
void DrawActivityIndicator(cairo_t* cr, double size, TIndicatorType type, TIndicatorColor color, double seconds);

// A drawing area that redraws the indicator on every frame while it is mapped.
class TActivityIndicator {
public:
  TActivityIndicator(int size, TIndicatorType type, TIndicatorColor color);
  ~TActivityIndicator();
  TActivityIndicator(const TActivityIndicator&) = delete;
  TActivityIndicator& operator=(const TActivityIndicator&) = delete;

  GtkWidget* Widget() const { return FArea.get(); }

private:
  static gboolean HandleDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean HandleTick(GtkWidget* widget, GdkFrameClock* clock, gpointer self);

  TIndicatorType FType;
  TIndicatorColor FColor;
  platform::TGObjectPtr<GtkWidget> FArea;
  gint64 FStartTime = -1;  // frame time of the first frame, in microseconds
  double FSeconds = 0;
  guint FTickId = 0;
  platform::TSignalConnection FDraw;
};

}  // namespace velarin::runtime
