/*
 * Reads the size of the work area of the monitor a new window opens on, from GDK's default
 * display.
 */
#include "platform/linux/MonitorWorkArea.h"

#include <gdk/gdk.h>

namespace velarin::platform {

std::optional<TWorkArea> NewWindowWorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // Only the width and height are returned; the area's origin is dropped.
  return TWorkArea{area.width, area.height};
}

}  // namespace velarin::platform
