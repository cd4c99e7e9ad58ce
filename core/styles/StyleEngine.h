#pragma once
// What the style manager needs of the platform: the embedded style files, a way to draw every
// window in a style, and a message box.

#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// One embedded style file: its resource name (an upper-case identifier) and its bytes, which
// live as long as the program.
struct TStyleResource {
  std::string_view ResourceName;
  std::string_view Bytes;
};

class IStyleEngine {
public:
  virtual ~IStyleEngine() = default;
  // The style files compiled into the program.
  virtual std::vector<TStyleResource> StyleResources() = 0;
  // Draws every window of the program with the style data (the part of a style file after its
  // descriptive fields), or in the system's own look.
  virtual void ApplyStyle(const std::string& styleData) = 0;
  virtual void ApplySystemStyle() = 0;
  // An error box with one Close button; returns when the user has closed it.
  virtual void ShowError(const std::string& message) = 0;
};

}  // namespace velarin
