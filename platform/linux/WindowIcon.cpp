#include "platform/WindowIcon.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace velarin::platform {

namespace {

struct TObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Window managers show icons at most this large; a larger image would only fill the window's
// icon property.
constexpr int kLargestIcon = 256;

void LimitSize(GdkPixbufLoader* loader, gint width, gint height, gpointer) {
  if (width <= kLargestIcon && height <= kLargestIcon) return;
  const double scale = static_cast<double>(kLargestIcon) / std::max(width, height);
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(width * scale)),
                             std::max(1, static_cast<int>(height * scale)));
}

}  // namespace

std::optional<std::string> SetDefaultWindowIcon(std::string_view image) {
  const std::unique_ptr<GdkPixbufLoader, TObjectUnref> loader(gdk_pixbuf_loader_new());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(LimitSize), nullptr);
  g_autoptr(GError) error = nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(image.data()), image.size(), &error);
  // The loader is always closed; the first failure is the one reported.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!written || !closed || pixbuf == nullptr) {
    return error != nullptr ? std::string(error->message) : std::string("the data is no image");
  }
  gtk_window_set_default_icon(pixbuf);
  return std::nullopt;
}

}  // namespace velarin::platform
