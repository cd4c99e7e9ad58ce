#include "core/bridge/BridgeMessageJson.h"

#include "core/text/LoneSurrogates.h"

#include <string>
#include <vector>

namespace velarin {

namespace {

using nlohmann::json;

// Builds the value like the library's own parser, except that strings and keys are moved out
// of the parser's buffer rather than copied.
class TMovingDomBuilder {
public:
  // `surrogates`: the lone surrogates of the text, in order, each read as U+FFFD.
  TMovingDomBuilder(json& root, const std::vector<TLoneSurrogate>& surrogates)
      : FRoot(root), FSurrogate(surrogates.data()), FSurrogatesEnd(surrogates.data() + surrogates.size()) {}

  bool null() { return Add(nullptr) != nullptr; }
  bool boolean(bool value) { return Add(value) != nullptr; }
  bool number_integer(json::number_integer_t value) { return Add(value) != nullptr; }
  bool number_unsigned(json::number_unsigned_t value) { return Add(value) != nullptr; }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(value) != nullptr; }
  bool string(json::string_t& value) {
    NextLiteral(FOpen.size() == 1 && FTopLevelKey == "uuid" ? &value : nullptr);
    return Add(std::move(value)) != nullptr;
  }
  bool binary(json::binary_t& value) { return Add(json::binary(std::move(value))) != nullptr; }

  bool start_object(std::size_t) {
    FOpen.push_back(Add(json::object()));
    return true;
  }
  bool key(json::string_t& name) {
    NextLiteral(nullptr);
    if (FOpen.size() == 1) FTopLevelKey = name;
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
  // Moves past the lone surrogates of the next string literal, putting them back into `keep`.
  void NextLiteral(json::string_t* keep) {
    const TLoneSurrogate* last = FSurrogate;
    while (last != FSurrogatesEnd && last->Literal == FLiteral) ++last;
    if (keep != nullptr && last != FSurrogate) RestoreLoneSurrogates(*keep, FSurrogate, last);
    FSurrogate = last;
    ++FLiteral;
  }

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
  const TLoneSurrogate* FSurrogate;
  const TLoneSurrogate* FSurrogatesEnd;
  std::size_t FLiteral = 0;
  std::string FTopLevelKey;
};

json Parse(std::string_view jsonText, const std::vector<TLoneSurrogate>& surrogates) {
  json result;
  TMovingDomBuilder builder(result, surrogates);
  if (!json::sax_parse(jsonText, &builder)) return json::value_t::discarded;
  return result;
}

}  // namespace

nlohmann::json ParseBridgeMessageJson(std::string_view jsonText) {
  json result = Parse(jsonText, {});
  if (!result.is_discarded()) return result;
  // Only text the library refuses is searched for lone surrogates: large messages of ordinary
  // text are read once.
  std::string replaced;
  const std::vector<TLoneSurrogate> surrogates = ReplaceLoneSurrogateEscapes(jsonText, replaced);
  if (surrogates.empty()) return result;
  return Parse(replaced, surrogates);
}

}  // namespace velarin
