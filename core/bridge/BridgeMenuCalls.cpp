/*
 * Handles the page's main-menu calls: replacing the whole menu from a JSON array, changing one
 * item's caption, enabled state or image, and passing clicks back to the page as a script call.
 * Both handlers change the FMainMenu model first and then call RenderMainMenu, which hands the
 * model's entries and images to MainMenuView, even when building or updating throws. ReadMenuImage
 * gets image bytes from the archive, from beside the executable, or from the path as given.
 */
#include "core/bridge/BrowserExternalModule.h"

#include "core/text/StrUtils.h"

namespace velarin {

void TBrowserExternalModule::HandleMainMenuSetItems(const std::string& uuid, const nlohmann::json& data) {
  const std::string text = ReadArgText(data, "items", "");
  if (text.empty()) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("Missing menu items"));
    return;
  }
  // Every call from here on leaves the bar attached, even when it ends up empty.
  FMainMenu.Clear();
  const nlohmann::json items = nlohmann::json::parse(text, nullptr, false);
  if (!items.is_array()) {  // a discarded value (not JSON) is no array either
    RenderMainMenu();
    ReplyFailure(uuid, TStrUtils::StringToJsonString("Wrong menu items JSON"));
    return;
  }
  bool built = false;
  try {
    built = FMainMenu.Build(items);
  } catch (...) {
    // The call gets no reply, but the bar shows what the model now holds.
    RenderMainMenu();
    throw;
  }
  RenderMainMenu();
  if (built) {
    ReplySuccess(uuid, "true");
  } else {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("Wrong menu item JSON"));
  }
}

void TBrowserExternalModule::HandleMainMenuUpdateItem(const std::string& uuid, const nlohmann::json& data) {
  const std::string idText = ReadArgText(data, "id", "");
  const std::string caption = ReadArgText(data, "caption", "");
  const std::string enabled = ReadArgText(data, "enabled", "");
  const std::string image = ReadArgText(data, "image", "");
  if (idText.empty()) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("Missing item ID"));
    return;
  }
  // A text that does not parse and an explicit -1 both end as -1, so both are answered "Wrong item
  // ID".
  std::int32_t id = -1;
  if (!TryParseIniInteger(idText, id)) id = -1;
  if (id == -1) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("Wrong item ID"));
    return;
  }
  if (FMainMenu.Entries().empty()) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("No menu items"));
    return;
  }
  // An id with no matching item is still answered true, and the view is not rendered again.
  if (TMenuEntry* entry = FMainMenu.FindMenuItemById(id)) {
    try {
      if (!caption.empty()) entry->Caption = caption;
      if (!enabled.empty()) entry->Enabled = TMainMenuBuilder::ParseEnabled(enabled);
      if (!image.empty()) FMainMenu.LoadMenuImage(image, *entry);
    } catch (...) {
      RenderMainMenu();
      throw;
    }
    RenderMainMenu();
  }
  ReplySuccess(uuid, "true");
}

std::string TBrowserExternalModule::ReadMenuImage(const std::string& source) const {
  std::string bytes;
  // Once the entry is found in the archive, the disk is never tried, even when extraction gives
  // nothing.
  if (ExeZip != nullptr && ExeZip->FindFile(source) >= 0) {
    // A damaged or oversized entry gives no image rather than part of one.
    const auto size = ExeZip->EntrySize(source);
    if (!size || *size > kMaxMenuImageSize || !ExeZip->ExtractToStream(source, bytes)) bytes.clear();
    return bytes;
  }
  const std::string besideExe = AppDirPath + source;
  // A file over kMaxMenuImageSize gives no bytes and so the empty string.
  if (FFileSystem.FileExists(besideExe)) return FFileSystem.ReadFileBytes(besideExe, kMaxMenuImageSize).value_or("");
  if (FFileSystem.FileExists(source)) return FFileSystem.ReadFileBytes(source, kMaxMenuImageSize).value_or("");
  return bytes;
}

void TBrowserExternalModule::RenderMainMenu() {
  if (MainMenuView == nullptr) return;
  // The click handler is set only once, and it captures this module.
  if (!MainMenuView->OnClick) {
    MainMenuView->OnClick = [this](std::int32_t id) { MainMenuItemClick(id); };
  }
  MainMenuView->Render(FMainMenu.Entries(), FMainMenu.Images());
}

void TBrowserExternalModule::MainMenuItemClick(std::int32_t id) {
  // The id goes in as a decimal number: 7 gives "vlr.events.onMainMenuItemClick(7);".
  if (BrowserForm != nullptr) BrowserForm->ExecuteScript("vlr.events.onMainMenuItemClick(" + std::to_string(id) + ");");
}

}  // namespace velarin
