/*
 * Answers the page's registry calls. Each handler reads its key, and for value calls its value
 * name, through the two readers. When an argument is missing, the reader replies the failure
 * itself and the handler stops. Otherwise the handler passes the arguments to FRegistry and
 * replies with its result, either as true or false or as text.
 */
#include "core/bridge/BrowserExternalModule.h"

#include "core/text/StrUtils.h"

namespace velarin {

bool TBrowserExternalModule::ReadRegistryKey(const std::string& uuid, const nlohmann::json& data, std::string& key) {
  // A missing key, a null and an empty text all read as empty and fail alike; a number key reads
  // as its JSON text, so 5 becomes "5".
  key = ReadArgText(data, "key", "");
  if (!key.empty()) return true;
  ReplyFailure(uuid, TStrUtils::StringToJsonString("Missing registry key."));
  return false;
}

bool TBrowserExternalModule::ReadRegistryKeyAndName(const std::string& uuid, const nlohmann::json& data,
                                                    std::string& key, std::string& name) {
  // The key is checked first, so a call lacking both key and name gets only the key's failure,
  // keeping one reply per call.
  if (!ReadRegistryKey(uuid, data, key)) return false;
  name = ReadArgText(data, "name", "");
  if (!name.empty()) return true;
  ReplyFailure(uuid, TStrUtils::StringToJsonString("Missing value name."));
  return false;
}

void TBrowserExternalModule::HandleRegistryWriteValue(const std::string& uuid, const nlohmann::json& data) {
  std::string key, name;
  if (!ReadRegistryKeyAndName(uuid, data, key, name)) return;
  // A missing value is written as an empty text rather than refused.
  const std::string value = ReadArgText(data, "value", "");
  // A store that fails while writing says so, rather than leaving the page's promise waiting.
  try {
    ReplyFlag(uuid, FRegistry.WriteString(key, name, value));
  } catch (const EPlatformError& error) {
    // The error's own wording goes to the page unchanged, trailing period included.
    ReplyFailure(uuid, TStrUtils::StringToJsonString(error.what()));
  }
}

void TBrowserExternalModule::HandleRegistryReadValue(const std::string& uuid, const nlohmann::json& data) {
  std::string key, name;
  if (!ReadRegistryKeyAndName(uuid, data, key, name)) return;
  // An absent value and an empty one both reply ""; only ValueExist tells them apart.
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FRegistry.ReadString(key, name).value_or("")));
}

void TBrowserExternalModule::HandleRegistryValueExist(const std::string& uuid, const nlohmann::json& data) {
  std::string key, name;
  if (!ReadRegistryKeyAndName(uuid, data, key, name)) return;
  ReplyFlag(uuid, FRegistry.ValueExists(key, name));
}

void TBrowserExternalModule::HandleRegistryDeleteValue(const std::string& uuid, const nlohmann::json& data) {
  std::string key, name;
  if (!ReadRegistryKeyAndName(uuid, data, key, name)) return;
  ReplyFlag(uuid, FRegistry.DeleteValue(key, name));
}

void TBrowserExternalModule::HandleRegistryKeyExist(const std::string& uuid, const nlohmann::json& data) {
  std::string key;
  if (!ReadRegistryKey(uuid, data, key)) return;
  ReplyFlag(uuid, FRegistry.KeyExists(key));
}

void TBrowserExternalModule::HandleRegistryDeleteKey(const std::string& uuid, const nlohmann::json& data) {
  std::string key;
  if (!ReadRegistryKey(uuid, data, key)) return;
  ReplyFlag(uuid, FRegistry.DeleteKey(key));
}

}  // namespace velarin
