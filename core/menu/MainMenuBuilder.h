#pragma once
// The page's menu as the bridge keeps it: the entries built from the page's JSON description
// and the images they show. Every image belongs to the one entry it was loaded for.

#include "core/menu/MenuModel.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velarin {

// No menu icon comes near this; a larger source, like a device or a named pipe, gives no image
// rather than the memory it would take.
inline constexpr std::size_t kMaxMenuImageSize = std::size_t{16} << 20;

class TMainMenuBuilder {
public:
  // The bytes an image source names; empty when nothing could be read.
  using TImageReader = std::function<std::string(const std::string& source)>;

  explicit TMainMenuBuilder(TImageReader readImage) : FReadImage(std::move(readImage)) {}

  // Empties the menu and drops every image.
  void Clear();

  // Appends one top-level entry per menu item object of the JSON array, in order. False when an
  // object lacks its caption or id, has "items" that is not an array, or nests too deep: the
  // menu is then empty, without images, and the rest is not built. An element that is not an object, or an
  // "enabled" that is neither a boolean word nor a number, raises EBridgeError and leaves what
  // was built so far.
  bool Build(const nlohmann::json& items);

  // Gives `entry` the image `source` names: an entry that has an image gets the new bytes in
  // its place (so changing an icon again and again does not pile up images), any other is
  // given a new image "MainMenuImg<n>". A source that gives no bytes leaves the entry as it was.
  void LoadMenuImage(const std::string& source, TMenuEntry& entry);

  // The first entry whose identifier is `id`, in pre-order: the entry itself, then each
  // sub-entry's subtree in order.
  static TMenuEntry* FindMenuItemById(TMenuEntry& entry, std::int32_t id);
  // The same over the top-level entries in order; nullptr when none matches.
  TMenuEntry* FindMenuItemById(std::int32_t id);

  // The enabled flag of a text: "true" or "false" in any letter case, or a whole number (0 is
  // disabled). Other text raises EBridgeError.
  static bool ParseEnabled(const std::string& text);

  const std::vector<TMenuEntry>& Entries() const { return FEntries; }
  const std::vector<TMenuImage>& Images() const { return FImages; }

private:
  bool BuildMenuItem(const nlohmann::json& object, TMenuEntry& entry, int depth);

  TImageReader FReadImage;
  std::vector<TMenuEntry> FEntries;
  std::vector<TMenuImage> FImages;
};

}  // namespace velarin
