#include "core/bridge/BridgeMessageJson.h"

#include "core/text/LoneSurrogates.h"
#include "core/text/Utf8.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace velarin {

namespace {

using nlohmann::json;

// Marks the binary values that stand for text slices: the parser never makes binary values of
// JSON text, so nothing the page sends can pass for one.
constexpr std::uint64_t kTextSliceSubtype = 0x766c72;

// A string literal of the message left where it lies: its characters between the quotes.
struct TSlice {
  std::size_t Literal;  // the literal's number, counting keys and strings in the text's order
  std::string_view Raw;
};

json MakeTextSlice(std::string_view raw) {
  std::vector<std::uint8_t> bytes(sizeof(const char*) + sizeof(std::size_t));
  const char* data = raw.data();
  const std::size_t size = raw.size();
  std::memcpy(bytes.data(), &data, sizeof data);
  std::memcpy(bytes.data() + sizeof data, &size, sizeof size);
  return json::binary(std::move(bytes), kTextSliceSubtype);
}

std::string_view RawOfSlice(const json& value) {
  const auto& bytes = value.get_binary();
  const char* data = nullptr;
  std::size_t size = 0;
  std::memcpy(&data, bytes.data(), sizeof data);
  std::memcpy(&size, bytes.data() + sizeof data, sizeof size);
  return {data, size};
}

// Decodes the characters of a string literal (between its quotes) into `out`; false when they
// are not a valid JSON string: a control character, an unknown escape, or bytes that are not
// UTF-8. With `out` null it only checks.
bool DecodeLiteral(std::string_view raw, std::string* out) {
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const auto c = static_cast<unsigned char>(raw[pos]);
    if (c < 0x20) return false;
    if (c < 0x80 && c != '\\') {
      // Runs of plain characters are copied at once.
      std::size_t end = pos + 1;
      while (end < raw.size() && static_cast<unsigned char>(raw[end]) >= 0x20 &&
             static_cast<unsigned char>(raw[end]) < 0x80 && raw[end] != '\\') {
        ++end;
      }
      if (out != nullptr) out->append(raw, pos, end - pos);
      pos = end;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t start = pos;
      const char32_t codePoint = Utf8DecodeNext(raw, pos);
      if (codePoint == kReplacementCharacter && raw.compare(start, 3, "\xEF\xBF\xBD") != 0) return false;
      if (out != nullptr) out->append(raw, start, pos - start);
      continue;
    }
    if (++pos == raw.size()) return false;
    const char escape = raw[pos++];
    char plain = 0;
    switch (escape) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u':
        break;
      default:
        return false;
    }
    if (escape != 'u') {
      if (out != nullptr) out->push_back(plain);
      continue;
    }
    const std::optional<char16_t> unit = UnitEscapeAt(raw, pos - 2);
    if (!unit) return false;
    pos += 4;
    char32_t codePoint = *unit;
    if (IsHighSurrogate(*unit)) {
      const std::optional<char16_t> low = UnitEscapeAt(raw, pos);
      if (low && IsLowSurrogate(*low)) {
        codePoint = 0x10000 + ((static_cast<char32_t>(*unit) - 0xD800) << 10) + (*low - 0xDC00);
        pos += 6;
      } else {
        codePoint = kReplacementCharacter;
      }
    } else if (IsLowSurrogate(*unit)) {
      codePoint = kReplacementCharacter;
    }
    if (out != nullptr) Utf8AppendCodePoint(*out, codePoint);
  }
  return true;
}

// The string values of kTextSliceMinSize bytes or more below the top level of the message, in
// order, and the text without their characters in `skeleton` (each becomes ""). Nothing when
// the text has none, or when one of them is not a valid string: the parser then reads the whole
// text and finds the fault.
std::optional<std::vector<TSlice>> FindSlices(std::string_view text, std::string& skeleton) {
  std::vector<TSlice> slices;
  std::size_t depth = 0;
  std::size_t literal = 0;
  std::size_t copied = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    } else if (c == '"') {
      const std::size_t begin = pos + 1;
      std::size_t end = begin;
      // Searched for, not walked: the literal may be tens of megabytes.
      while ((end = text.find_first_of("\"\\", end)) != std::string_view::npos && text[end] == '\\') end += 2;
      if (end == std::string_view::npos) end = text.size();
      if (end >= text.size()) return std::nullopt;
      std::size_t after = end + 1;
      while (after < text.size() &&
             (text[after] == ' ' || text[after] == '\t' || text[after] == '\n' || text[after] == '\r')) {
        ++after;
      }
      const bool isKey = after < text.size() && text[after] == ':';
      if (!isKey && depth >= 2 && end - begin >= kTextSliceMinSize) {
        const std::string_view raw = text.substr(begin, end - begin);
        if (!DecodeLiteral(raw, nullptr)) return std::nullopt;
        slices.push_back({literal, raw});
        skeleton.append(text, copied, begin - copied);
        copied = end;
      }
      ++literal;
      pos = end;
    }
  }
  if (slices.empty()) return std::nullopt;
  skeleton.append(text, copied, text.size() - copied);
  return slices;
}

// Builds the value like the library's own parser, except that strings and keys are moved out
// of the parser's buffer rather than copied.
class TMovingDomBuilder {
public:
  // `surrogates`: the lone surrogates of the text, in order, each read as U+FFFD.
  TMovingDomBuilder(json& root, const std::vector<TLoneSurrogate>& surrogates, const std::vector<TSlice>& slices)
      : FRoot(root),
        FSurrogate(surrogates.data()),
        FSurrogatesEnd(surrogates.data() + surrogates.size()),
        FSlice(slices.data()),
        FSlicesEnd(slices.data() + slices.size()) {}

  bool null() { return Add(nullptr) != nullptr; }
  bool boolean(bool value) { return Add(value) != nullptr; }
  bool number_integer(json::number_integer_t value) { return Add(value) != nullptr; }
  bool number_unsigned(json::number_unsigned_t value) { return Add(value) != nullptr; }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(value) != nullptr; }
  bool string(json::string_t& value) {
    if (FSlice != FSlicesEnd && FSlice->Literal == FLiteral) {
      NextLiteral(nullptr);
      return Add(MakeTextSlice((FSlice++)->Raw)) != nullptr;
    }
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
  const TSlice* FSlice;
  const TSlice* FSlicesEnd;
  std::size_t FLiteral = 0;
  std::string FTopLevelKey;
};

json Parse(std::string_view jsonText, const std::vector<TLoneSurrogate>& surrogates,
           const std::vector<TSlice>& slices) {
  json result;
  TMovingDomBuilder builder(result, surrogates, slices);
  if (!json::sax_parse(jsonText, &builder)) return json::value_t::discarded;
  return result;
}

}  // namespace

nlohmann::json ParseBridgeMessageJson(std::string_view jsonText) {
  // Short messages, nearly all of them, cannot hold a slice.
  std::string skeleton;
  std::vector<TSlice> slices;
  if (jsonText.size() >= kTextSliceMinSize) {
    if (auto found = FindSlices(jsonText, skeleton)) {
      slices = std::move(*found);
      jsonText = skeleton;
    }
  }
  json result = Parse(jsonText, {}, slices);
  if (!result.is_discarded()) return result;
  // Only text the library refuses is searched for lone surrogates: large messages of ordinary
  // text are read once.
  std::string replaced;
  const std::vector<TLoneSurrogate> surrogates = ReplaceLoneSurrogateEscapes(jsonText, replaced);
  if (surrogates.empty()) return result;
  return Parse(replaced, surrogates, slices);
}

bool IsTextSlice(const nlohmann::json& value) {
  return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kTextSliceSubtype &&
         value.get_binary().size() == sizeof(const char*) + sizeof(std::size_t);
}

std::string_view TextSliceText(const nlohmann::json& value, std::string& storage) {
  const std::string_view raw = RawOfSlice(value);
  if (raw.find('\\') == std::string_view::npos) return raw;
  storage.clear();
  DecodeLiteral(raw, &storage);
  return storage;
}

}  // namespace velarin
