#include "engine/JsonText.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace velarin::engine {

namespace {

// Checks JSON text in one pass without building anything: a message may be tens of megabytes,
// and the check must not hold a copy of its strings as a parser does. The grammar is RFC 8259's
// with strings of valid UTF-8; any \u escape counts, half a surrogate pair included.
class TJsonCheck {
public:
  explicit TJsonCheck(std::string_view text) : FAt(text.data()), FEnd(text.data() + text.size()) {}

  bool Document() {
    // The containers still open, innermost last: '{' or '['.
    std::vector<char> open;
    SkipSpace();
    for (;;) {
      const std::size_t depth = open.size();
      if (!Value(open)) return false;
      // A container just opened: its first value is due.
      if (open.size() > depth) continue;
      if (!AfterValue(open)) return false;
      if (open.empty()) return FAt == FEnd;
    }
  }

private:
  // Reads a value, or opens a container and reads up to its first value.
  bool Value(std::vector<char>& open) {
    if (FAt == FEnd) return false;
    const char c = *FAt;
    if (c == '{' || c == '[') {
      ++FAt;
      SkipSpace();
      const char close = c == '{' ? '}' : ']';
      if (FAt != FEnd && *FAt == close) {
        ++FAt;
        return true;
      }
      open.push_back(c);
      return c == '[' || Key();
    }
    if (c == '"') return String();
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    return Word("true") || Word("false") || Word("null");
  }

  // After a value: closes the containers it ends and moves past a comma. True when another
  // value is due or when nothing is open any more.
  bool AfterValue(std::vector<char>& open) {
    SkipSpace();
    while (!open.empty()) {
      if (FAt == FEnd) return false;
      if (*FAt == ',') {
        ++FAt;
        SkipSpace();
        return open.back() == '[' || Key();
      }
      if (*FAt != (open.back() == '{' ? '}' : ']')) return false;
      ++FAt;
      open.pop_back();
      SkipSpace();
    }
    return true;
  }

  bool Key() {
    if (FAt == FEnd || *FAt != '"' || !String()) return false;
    SkipSpace();
    if (FAt == FEnd || *FAt != ':') return false;
    ++FAt;
    SkipSpace();
    return true;
  }

  void SkipSpace() {
    while (FAt != FEnd && (*FAt == ' ' || *FAt == '\n' || *FAt == '\r' || *FAt == '\t')) ++FAt;
  }

  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(FEnd - FAt) < word.size() || std::string_view(FAt, word.size()) != word) return false;
    FAt += word.size();
    return true;
  }

  bool Digits() {
    const char* start = FAt;
    while (FAt != FEnd && *FAt >= '0' && *FAt <= '9') ++FAt;
    return FAt != start;
  }

  bool Number() {
    if (*FAt == '-') ++FAt;
    if (FAt == FEnd) return false;
    if (*FAt == '0') {
      ++FAt;
    } else if (!Digits()) {
      return false;
    }
    if (FAt != FEnd && *FAt == '.') {
      ++FAt;
      if (!Digits()) return false;
    }
    if (FAt != FEnd && (*FAt == 'e' || *FAt == 'E')) {
      ++FAt;
      if (FAt != FEnd && (*FAt == '+' || *FAt == '-')) ++FAt;
      if (!Digits()) return false;
    }
    return true;
  }

  static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  // One character of UTF-8 of two to four bytes, as RFC 3629 allows it (no overlong forms, no
  // surrogates, nothing above U+10FFFF).
  bool MultiByte() {
    const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(FAt[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (FEnd - FAt < length || byte(1) < low || byte(1) > high) return false;
    for (int i = 2; i < length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    }
    FAt += length;
    return true;
  }

  bool String() {
    ++FAt;  // the opening quote
    while (FAt != FEnd) {
      const auto c = static_cast<unsigned char>(*FAt);
      if (c == '"') {
        ++FAt;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!MultiByte()) return false;
        continue;
      }
      ++FAt;
      if (c != '\\') continue;
      if (FAt == FEnd) return false;
      const char escaped = *FAt++;
      if (escaped == 'u') {
        if (FEnd - FAt < 4 || !IsHex(FAt[0]) || !IsHex(FAt[1]) || !IsHex(FAt[2]) || !IsHex(FAt[3])) return false;
        FAt += 4;
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  const char* FAt;
  const char* FEnd;
};

}  // namespace

std::string JsonStringLiteral(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsJson(std::string_view text) { return TJsonCheck(text).Document(); }

std::optional<std::string> JsonStringValue(std::string_view json) {
  const auto value = nlohmann::json::parse(json, nullptr, false);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

}  // namespace velarin::engine
