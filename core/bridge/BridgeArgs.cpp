/*
 * Reads bridge message arguments and builds reply envelopes. FindArgValue treats a missing key, a
 * null value or non-object data alike; the readers then take strings as they are, turn numbers,
 * booleans and text slices into text, and differ in what a wrong type gives: ReadArgText throws
 * EBridgeError, TryReadArgText returns false and ReadArgFlag falls back to its default.
 */
#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/BridgeMessageJson.h"
#include "core/text/LoneSurrogates.h"

namespace velarin {

namespace {

// The value of `data[key]` when it can be read as text; nullptr for a missing key or null.
const nlohmann::json* FindArgValue(const nlohmann::json& data, std::string_view key) {
  if (!data.is_object()) return nullptr;
  const auto found = data.find(key);
  if (found == data.end() || found->is_null()) return nullptr;
  return &*found;
}

bool IsTextual(const nlohmann::json& value) {
  return value.is_string() || value.is_number() || value.is_boolean() || IsTextSlice(value);
}

// Numbers keep their JSON spelling, so 10002 gives "10002" and 1.5 gives "1.5".
std::string ScalarText(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // A slice's text may lie in storage or elsewhere; when it is in storage that string is moved
  // out, otherwise the text is copied.
  if (IsTextSlice(value)) {
    std::string storage;
    const std::string_view text = TextSliceText(value, storage);
    return text.data() == storage.data() ? std::move(storage) : std::string(text);
  }
  return value.dump();
}

EBridgeError WrongType(std::string_view key) {
  return EBridgeError("argument \"" + std::string(key) + "\" is not text, a number or a boolean");
}

}  // namespace

std::string ReadArgText(const nlohmann::json& data, std::string_view key, const std::string& defaultValue) {
  const nlohmann::json* value = FindArgValue(data, key);
  if (value == nullptr) return defaultValue;
  // A copy of the string; any other type goes through ScalarText.
  if (value->is_string()) return value->get_ref<const std::string&>();
  if (!IsTextual(*value)) throw WrongType(key);
  return ScalarText(*value);
}

// The view may point into `data` or into `storage`, so both must outlive it; a missing key yields
// empty text.
std::string_view TBrowserExternalModule::ReadArgTextView(const nlohmann::json& data, std::string_view key,
                                                         std::string& storage) {
  const nlohmann::json* value = FindArgValue(data, key);
  if (value != nullptr && value->is_string()) return value->get_ref<const std::string&>();
  // A large text is read where it lies in the message.
  if (value != nullptr && IsTextSlice(*value)) return TextSliceText(*value, storage);
  storage = ReadArgText(data, key, "");
  return storage;
}

bool ReadArgFlag(const nlohmann::json& data, std::string_view key, bool defaultValue) {
  const nlohmann::json* value = FindArgValue(data, key);
  // Only a JSON boolean counts: "true" as text or 1 gives the default.
  return value != nullptr && value->is_boolean() ? value->get<bool>() : defaultValue;
}

bool TryReadArgText(const nlohmann::json& object, std::string_view key, std::string& text) {
  if (!object.is_object()) return false;
  const auto found = object.find(key);
  if (found == object.end()) return false;
  // Unlike ReadArgText, a null value counts as present and reads as empty text.
  if (found->is_null()) {
    text.clear();
    return true;
  }
  if (found->is_string()) {
    text = found->get_ref<const std::string&>();
    return true;
  }
  // An array or object yields false here instead of a throw.
  if (!IsTextual(*found)) return false;
  text = ScalarText(*found);
  return true;
}

std::string FormatReplyEnvelope(const std::string& uuid, bool success, const std::string& result) {
  std::string envelope;
  // The 40 bytes cover the fixed text around the uuid and result.
  envelope.reserve(uuid.size() + result.size() + 40);
  envelope += R"({"uuid": ")";
  envelope += EscapeEncodedSurrogates(uuid);
  envelope += R"(", "success": )";
  envelope += success ? "true" : "false";
  envelope += ", \"result\": ";
  // The result goes in unchanged, so the caller must pass it already as JSON, for example a quoted
  // string or true.
  envelope += result;
  envelope += '}';
  return envelope;
}

}  // namespace velarin
