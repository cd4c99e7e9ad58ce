#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/JsonList.h"
#include "core/styles/StylesUtils.h"
#include "core/text/StrUtils.h"

namespace velarin {

void TBrowserExternalModule::HandleThemesGetTheme(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(TStylesUtils::GetActiveTheme()));
}

void TBrowserExternalModule::HandleThemesGetThemes(const std::string& uuid, const nlohmann::json&) {
  std::vector<std::string> names;
  TStylesUtils::GetAvailables(names, true);
  ReplySuccess(uuid, JsonStringList(names));
}

void TBrowserExternalModule::HandleThemesSetTheme(const std::string& uuid, const nlohmann::json& data) {
  const std::string name = ReadArgText(data, "name", "");
  TStylesUtils::TrySetStyle(name, false);
  // Whether the name asked for is now the active one, letter case included, not whether
  // anything changed.
  ReplyFlag(uuid, TStylesUtils::GetActiveTheme() == name);
}

}  // namespace velarin
