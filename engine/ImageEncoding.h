#pragma once
// Encodes a snapshot of the page as an image file's bytes.

#include "core/browser/EngineInterface.h"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velarin::engine {

// PNG through cairo, JPEG through gdk-pixbuf; nothing when encoding fails.
std::optional<std::vector<std::uint8_t>> EncodeImage(cairo_surface_t* surface, TImageFormat format);

}  // namespace velarin::engine
