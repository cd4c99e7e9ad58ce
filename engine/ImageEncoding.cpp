/*
 * Turns a cairo image surface into PNG or JPEG file bytes, encoding any format other than Jpeg as
 * PNG. Both paths collect the bytes into a vector and give nothing when encoding fails.
 */
#include "engine/ImageEncoding.h"

#include "platform/linux/GLibHandles.h"

#include <gdk/gdk.h>

namespace velarin::engine {
namespace {

constexpr const char* kJpegQuality = "90";

// Cairo's write callback, called once per chunk; a failed allocation is turned into
// CAIRO_STATUS_NO_MEMORY so no exception crosses into cairo.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

std::optional<std::vector<std::uint8_t>> EncodePng(cairo_surface_t* surface) {
  std::vector<std::uint8_t> bytes;
  if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Copies the whole surface into a pixbuf, which is null when the copy fails.
  const platform::TGObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_get_from_surface(surface, 0, 0, width, height));
  if (!pixbuf) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved =
      gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", nullptr, "quality", kJpegQuality, nullptr);
  // Taken before the check below, so the buffer is freed whether or not saving worked.
  const platform::TGlibPtr<gchar, g_free> held(buffer);
  if (!saved) return std::nullopt;
  return std::vector<std::uint8_t>(buffer, buffer + size);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeImage(cairo_surface_t* surface, TImageFormat format) {
  // A null surface, or one that is not an image surface, is rejected before its width and height
  // are read.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  return format == TImageFormat::Jpeg ? EncodeJpeg(surface) : EncodePng(surface);
}

}  // namespace velarin::engine
