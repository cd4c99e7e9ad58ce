#pragma once
// The page's native menu bar as the bridge keeps it: a tree of entries and the images they
// show, which the platform draws.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velarin {

struct TMenuEntry {
  std::int32_t Id = 0;
  // "&" marks the access key ("&&" is a literal "&"); "-" alone is a separator line.
  std::string Caption;
  bool Enabled = true;
  std::string ImageName;  // empty: no image
  int ImageIndex = -1;    // into the image collection; -1: no image
  std::vector<TMenuEntry> Items;
  // Leaf entries built without "items" run the click event; an entry with an empty "items"
  // array is neither clickable nor a submenu.
  bool Clickable = false;
};

// The source bytes of an image, as read from the archive or the disk (any format the platform
// can decode).
struct TMenuImage {
  std::string Name;  // "MainMenuImg<n>"
  std::string Bytes;
};

// Draws the menu bar of the main window. Hidden until the first Render; from then on shown,
// even when empty.
class IMainMenuView {
public:
  virtual ~IMainMenuView() = default;
  // Replaces what the bar shows. Images are drawn at 16 by 16 logical pixels for the screen's
  // scale, greyed on disabled entries; data that cannot be decoded shows no image.
  virtual void Render(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images) = 0;
  // Called with the entry's identifier when the user chooses a clickable entry.
  std::function<void(std::int32_t id)> OnClick;
};

}  // namespace velarin
