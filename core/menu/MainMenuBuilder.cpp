/*
 * Builds a menu tree from JSON objects, each giving a caption, an id, an optional enabled flag, an
 * optional image and optional nested "items", and recurses into the nesting with a depth count.
 * Image bytes come from the injected reader and are kept in one list that entries point into by
 * index and name. Lookups by id walk the tree in pre-order.
 */
#include "core/menu/MainMenuBuilder.h"

#include "core/bridge/BrowserExternalModule.h"
#include "core/settings/ProjectIni.h"

#include <string_view>

namespace velarin {

namespace {

// Deeper descriptions are refused: building, drawing and freeing the tree all recurse, and no
// usable menu comes near this.
constexpr int kMaxMenuDepth = 64;

// `word` must already be lower case; only ASCII capitals in `text` are lowered, so "TRUE" equals
// "true".
bool EqualsIgnoringAsciiCase(const std::string& text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

void RequireObject(const nlohmann::json& element) {
  if (!element.is_object()) throw EBridgeError("a menu item is not a JSON object");
}

}  // namespace

void TMainMenuBuilder::Clear() {
  FEntries.clear();
  FImages.clear();
}

bool TMainMenuBuilder::Build(const nlohmann::json& items) {
  for (const nlohmann::json& element : items) {
    RequireObject(element);
    // Building never adds top-level entries, so this reference stays valid throughout.
    TMenuEntry& entry = FEntries.emplace_back();
    // Clear empties every entry, including those appended by earlier Build calls, not just this
    // call's.
    if (!BuildMenuItem(element, entry, 1)) {
      Clear();
      return false;
    }
  }
  return true;
}

bool TMainMenuBuilder::BuildMenuItem(const nlohmann::json& object, TMenuEntry& entry, int depth) {
  std::string caption, idText;
  // Top-level items come in at depth 1, so 64 levels are accepted and a 65th is refused.
  if (depth > kMaxMenuDepth || !TryReadArgText(object, "caption", caption) || !TryReadArgText(object, "id", idText)) {
    return false;
  }
  std::int32_t id = 0;
  // An id that does not parse as an integer becomes 0, so "abc" gives Id 0.
  entry.Id = TryParseIniInteger(idText, id) ? id : 0;
  entry.Caption = std::move(caption);

  const std::string enabled = ReadArgText(object, "enabled", "");
  // A missing or empty "enabled" leaves the entry's default flag untouched.
  if (!enabled.empty()) entry.Enabled = ParseEnabled(enabled);
  const std::string image = ReadArgText(object, "image", "");
  if (!image.empty()) LoadMenuImage(image, entry);

  const auto items = object.find("items");
  if (items == object.end()) {
    // Only an item with no "items" key is clickable; an empty "items" array gives a non-clickable
    // entry without children.
    entry.Clickable = true;
    return true;
  }
  if (!items->is_array()) return false;
  for (const nlohmann::json& element : *items) {
    RequireObject(element);
    TMenuEntry& child = entry.Items.emplace_back();
    // A failure is passed up without cleaning up here; the Clear in Build empties the whole menu.
    if (!BuildMenuItem(element, child, depth + 1)) return false;
  }
  return true;
}

void TMainMenuBuilder::LoadMenuImage(const std::string& source, TMenuEntry& entry) {
  std::string bytes = FReadImage(source);
  if (bytes.empty()) return;
  // A valid existing index reuses that slot and keeps its name, so repeated loads do not grow
  // FImages.
  if (entry.ImageIndex >= 0 && static_cast<std::size_t>(entry.ImageIndex) < FImages.size()) {
    FImages[static_cast<std::size_t>(entry.ImageIndex)].Bytes = std::move(bytes);
    return;
  }
  // The new index is the count before the push; with two images already stored, this one becomes
  // "MainMenuImg2" at index 2.
  const int index = static_cast<int>(FImages.size());
  std::string name = "MainMenuImg" + std::to_string(index);
  FImages.push_back({name, std::move(bytes)});
  entry.ImageName = std::move(name);
  entry.ImageIndex = index;
}

TMenuEntry* TMainMenuBuilder::FindMenuItemById(TMenuEntry& entry, std::int32_t id) {
  // Since ids that fail to parse become 0, searching for 0 can find such an entry.
  if (entry.Id == id) return &entry;
  for (TMenuEntry& child : entry.Items) {
    if (TMenuEntry* found = FindMenuItemById(child, id)) return found;
  }
  return nullptr;
}

TMenuEntry* TMainMenuBuilder::FindMenuItemById(std::int32_t id) {
  for (TMenuEntry& entry : FEntries) {
    if (TMenuEntry* found = FindMenuItemById(entry, id)) return found;
  }
  return nullptr;
}

bool TMainMenuBuilder::ParseEnabled(const std::string& text) {
  if (EqualsIgnoringAsciiCase(text, "true")) return true;
  if (EqualsIgnoringAsciiCase(text, "false")) return false;
  std::int32_t number = 0;
  // Any other whole number counts: "2" is enabled and "0" is disabled.
  if (!TryParseIniInteger(text, number)) {
    throw EBridgeError("menu item flag \"" + text + "\" is neither true, false nor a number");
  }
  return number != 0;
}

}  // namespace velarin
