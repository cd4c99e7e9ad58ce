// The menu description: the input is the JSON text the page gives vlr.mainMenu.setItems. It is
// built straight by the menu builder and then through the bridge calls, which update every
// entry the menu holds. Whatever the text, the menu is either built or empty, images are named
// by their place in the image list, and the bar shows what the model holds.

#include "core/menu/MainMenuBuilder.h"
#include "fuzz/BridgeHarness.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace velarin;
using nlohmann::json;

constexpr int kMaxDepth = 64;

// Images that exist give bytes; any other source gives none.
std::string ReadImage(const std::string& source) { return source.ends_with(".png") ? "png:" + source : ""; }

void CheckTree(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images, int depth,
               std::vector<std::int32_t>& ids) {
  FUZZ_CHECK(entries.empty() || depth <= kMaxDepth);
  for (const TMenuEntry& entry : entries) {
    ids.push_back(entry.Id);
    if (entry.ImageIndex < 0) {
      FUZZ_CHECK(entry.ImageIndex == -1 && entry.ImageName.empty());
    } else {
      FUZZ_CHECK(static_cast<std::size_t>(entry.ImageIndex) < images.size());
      FUZZ_CHECK(images[static_cast<std::size_t>(entry.ImageIndex)].Name == entry.ImageName);
      FUZZ_CHECK(entry.ImageName == "MainMenuImg" + std::to_string(entry.ImageIndex));
    }
    FUZZ_CHECK(!(entry.Clickable && !entry.Items.empty()));
    CheckTree(entry.Items, images, depth + 1, ids);
  }
}

std::vector<std::int32_t> CheckMenu(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images) {
  std::vector<std::int32_t> ids;
  CheckTree(entries, images, 1, ids);
  return ids;
}

void BuildDirectly(const json& items) {
  TMainMenuBuilder builder(ReadImage);
  bool built = false;
  try {
    built = builder.Build(items);
  } catch (const EBridgeError&) {
    built = true;  // what was built before the bad element stays, and must be sound
  }
  if (!built) FUZZ_CHECK(builder.Entries().empty());
  for (const std::int32_t id : CheckMenu(builder.Entries(), builder.Images())) {
    const TMenuEntry* found = builder.FindMenuItemById(id);
    FUZZ_CHECK(found != nullptr && found->Id == id);
  }
}

// setItems, then updateItem on every entry with flags and images that vary from one entry to
// the next, a flag that is no flag among them.
void BuildThroughCalls(const std::string& text) {
  fuzz::TBridgeHarness bridge(true);
  const json setItems = {{"id", 12001}, {"uuid", "set"}, {"data", {{"items", text}}}};
  bridge.Post(setItems.dump(-1, ' ', false, json::error_handler_t::replace));

  const std::vector<std::int32_t> ids = CheckMenu(bridge.MenuView.Entries, bridge.MenuView.Images);
  static const char* const kEnabled[] = {"true", "0", "FALSE", "7", "maybe", ""};
  static const char* const kImages[] = {"icon.png", "app/icon.png", "missing.gif", ""};
  for (std::size_t i = 0; i < ids.size() && i < 64; ++i) {
    const json update = {
        {"id", 12002},
        {"uuid", "update"},
        {"data", {{"id", ids[i]}, {"caption", "&Item"}, {"enabled", kEnabled[i % 6]}, {"image", kImages[i % 4]}}}};
    const json reply = bridge.Post(update.dump());
    if (!reply.is_null()) FUZZ_CHECK(reply["success"].get<bool>() == (ids[i] != -1));
    CheckMenu(bridge.MenuView.Entries, bridge.MenuView.Images);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cerr.rdbuf(nullptr);  // calls the bridge refuses are reported there; not wanted per input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const json items = json::parse(text, nullptr, false);
  if (items.is_array()) BuildDirectly(items);
  BuildThroughCalls(text);
  return 0;
}
