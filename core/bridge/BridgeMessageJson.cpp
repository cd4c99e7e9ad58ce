#include "core/bridge/BridgeMessageJson.h"

#include <string>
#include <vector>

namespace velarin {

namespace {

using nlohmann::json;

// Builds the value like the library's own parser, except that strings and keys are moved out
// of the parser's buffer rather than copied.
class TMovingDomBuilder {
public:
  explicit TMovingDomBuilder(json& root) : FRoot(root) {}

  bool null() { return Add(nullptr) != nullptr; }
  bool boolean(bool value) { return Add(value) != nullptr; }
  bool number_integer(json::number_integer_t value) { return Add(value) != nullptr; }
  bool number_unsigned(json::number_unsigned_t value) { return Add(value) != nullptr; }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(value) != nullptr; }
  bool string(json::string_t& value) { return Add(std::move(value)) != nullptr; }
  bool binary(json::binary_t& value) { return Add(json::binary(std::move(value))) != nullptr; }

  bool start_object(std::size_t) {
    FOpen.push_back(Add(json::object()));
    return true;
  }
  bool key(json::string_t& name) {
    FMember = &(*FOpen.back())[std::move(name)];
    return true;
  }
  bool end_object() {
    FOpen.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    FOpen.push_back(Add(json::array()));
    return true;
  }
  bool end_array() {
    FOpen.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

private:
  // Places a value where the parser is and gives its address. Only the containers still open
  // are remembered, and they do not move while their own members are added.
  json* Add(json value) {
    if (FOpen.empty()) {
      FRoot = std::move(value);
      return &FRoot;
    }
    json& parent = *FOpen.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *FMember = std::move(value);
    return FMember;
  }

  json& FRoot;
  std::vector<json*> FOpen;
  json* FMember = nullptr;
};

}  // namespace

nlohmann::json ParseBridgeMessageJson(std::string_view jsonText) {
  json result;
  TMovingDomBuilder builder(result);
  if (!json::sax_parse(jsonText, &builder)) return json::value_t::discarded;
  return result;
}

}  // namespace velarin
