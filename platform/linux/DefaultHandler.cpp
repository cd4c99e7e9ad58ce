#include "platform/linux/DefaultHandler.h"

#include <gdk/gdk.h>

#include "platform/linux/GLibHandles.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin::platform {

bool LaunchDefaultHandler(const std::string& uri) {
  // With a display, the launch context gives the started application the same display and
  // startup notification.
  TGObjectPtr<GAppLaunchContext> context;
  if (GdkDisplay* display = gdk_display_get_default()) {
    context.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), context.get(), &error)) return FailWithGError(error);
  return true;
}

std::string FileUri(GFile* file) {
  const TGlibPtr<gchar, g_free> uri(g_file_get_uri(file));
  return uri.get();
}

}  // namespace velarin::platform
