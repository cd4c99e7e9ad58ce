#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velarin::platform {

// Makes the image (PNG or SVG bytes) the icon of every window the program opens from now on,
// dialogs included. Returns why not when the bytes are no image the toolkit can read.
std::optional<std::string> SetDefaultWindowIcon(std::string_view image);

}  // namespace velarin::platform
