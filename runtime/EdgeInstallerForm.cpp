#include "runtime/EdgeInstallerForm.h"

#include <cstdint>

namespace velarin::runtime {

namespace {

constexpr int kFormSize = 80;
constexpr int kIndicatorSize = 64;
constexpr int kIndicatorLeft = 9;
constexpr int kIndicatorTop = 8;
constexpr double kCornerRadius = 2;  // a 4 x 4 corner ellipse
constexpr std::int32_t kDefaultFormColor = static_cast<std::int32_t>(0xff00001a);
constexpr const char* kFallbackAccent = "#1a5fb4";

// Colours are stored as 0x00BBGGRR; a high byte of 0xFF names a system colour, which here is
// always the theme's accent (the selection colour).
GdkRGBA FormColor(std::int32_t value, GtkWidget* window) {
  const auto bits = static_cast<std::uint32_t>(value);
  GdkRGBA color{};
  if ((bits >> 24) == 0xFF) {
    GtkStyleContext* style = gtk_widget_get_style_context(window);
    if (!gtk_style_context_lookup_color(style, "theme_selected_bg_color", &color)) {
      gdk_rgba_parse(&color, kFallbackAccent);
    }
    return color;
  }
  color.red = (bits & 0xFF) / 255.0;
  color.green = ((bits >> 8) & 0xFF) / 255.0;
  color.blue = ((bits >> 16) & 0xFF) / 255.0;
  color.alpha = 1.0;
  return color;
}

void RoundedRectangle(cairo_t* cr, double width, double height, double radius) {
  cairo_new_path(cr);
  cairo_arc(cr, width - radius, radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, width - radius, height - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, radius, height - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, radius, radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

TEdgeInstallerForm::TEdgeInstallerForm(const TProjectIni& settings, const std::string& title)
    : FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      FIndicator(kIndicatorSize, IndicatorTypeFromSetting(settings.ReadInteger("App", "InstallIndicatorType", 0)),
                 IndicatorColorFromSetting(settings.ReadInteger("App", "InstallIndicatorColor", 1))) {
  FBackground = FormColor(settings.ReadInteger("App", "InstallFormColor", kDefaultFormColor), FWindow.get());
  FormCreate();
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  gtk_window_set_title(window, title.c_str());

  GtkWidget* layout = gtk_fixed_new();
  gtk_widget_set_size_request(layout, kFormSize, kFormSize);
  gtk_fixed_put(GTK_FIXED(layout), FIndicator.Widget(), kIndicatorLeft, kIndicatorTop);
  gtk_container_add(GTK_CONTAINER(window), layout);

  FDeleteEvent = platform::TSignalConnection(window, "delete-event", G_CALLBACK(HandleDeleteEvent), this);
  FDraw = platform::TSignalConnection(window, "draw", G_CALLBACK(HandleDraw), this);
  FRealize = platform::TSignalConnection(window, "realize", G_CALLBACK(HandleRealize), this);
}

// A borderless, fixed-size square without a taskbar entry, in the middle of the screen (there
// is no main window yet to centre on), cut to rounded corners.
void TEdgeInstallerForm::FormCreate() {
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_default_size(window, kFormSize, kFormSize);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_widget_set_app_paintable(FWindow.get(), TRUE);

  const platform::TGlibPtr<cairo_surface_t, cairo_surface_destroy> mask(
      cairo_image_surface_create(CAIRO_FORMAT_A1, kFormSize, kFormSize));
  {
    const platform::TGlibPtr<cairo_t, cairo_destroy> cr(cairo_create(mask.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    RoundedRectangle(cr.get(), kFormSize, kFormSize, kCornerRadius);
    cairo_fill(cr.get());
  }
  const platform::TGlibPtr<cairo_region_t, cairo_region_destroy> region(
      gdk_cairo_region_create_from_surface(mask.get()));
  gtk_widget_shape_combine_region(FWindow.get(), region.get());
}

void TEdgeInstallerForm::Show() { gtk_widget_show_all(FWindow.get()); }

// Neither the user nor a close request ends the wait; the window goes with the process.
gboolean TEdgeInstallerForm::HandleDeleteEvent(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// Runs before the window draws its children, which then paint over the background.
gboolean TEdgeInstallerForm::HandleDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  gdk_cairo_set_source_rgba(cr, &static_cast<TEdgeInstallerForm*>(self)->FBackground);
  cairo_paint(cr);
  return FALSE;
}

// The indicator has no cursor of its own, so it shows the window's.
void TEdgeInstallerForm::HandleRealize(GtkWidget* widget, gpointer) {
  GdkWindow* native = gtk_widget_get_window(widget);
  const platform::TGObjectPtr<GdkCursor> cursor(gdk_cursor_new_from_name(gdk_window_get_display(native), "progress"));
  if (cursor) gdk_window_set_cursor(native, cursor.get());
}

}  // namespace velarin::runtime
