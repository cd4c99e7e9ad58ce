#include "core/text/StrUtils.h"

#include <algorithm>

#include "core/text/Utf8.h"

namespace velarin {

namespace {

// Non-ASCII text is written as it is up to U+20AB; from the euro sign on, every UTF-16
// code unit is escaped. An invalid UTF-8 byte decodes to U+FFFD and is escaped like it.
constexpr bool NeedsEscape(char32_t codePoint) {
  // U+007F and U+0080..U+20AB fall through here and are copied as their UTF-8 bytes.
  return codePoint < 0x20 || codePoint == U'"' || codePoint == U'\\' || codePoint == U'/' || codePoint >= 0x20AC;
}

void AppendUnitEscape(std::string& out, char32_t unit) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
}

void AppendEscape(std::string& out, char32_t codePoint) {
  switch (codePoint) {
    case U'"':
      out += "\\\"";
      return;
    case U'\\':
      out += "\\\\";
      return;
    case U'/':
      out += "\\/";
      return;
    case U'\b':
      out += "\\b";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\f':
      out += "\\f";
      return;
    case U'\r':
      out += "\\r";
      return;
    default:
      break;
  }
  // Code points below 0x10000 take one escape and others take a surrogate pair: U+1F600 has offset
  // 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
  if (codePoint < 0x10000) {
    AppendUnitEscape(out, codePoint);
  } else {
    const char32_t offset = codePoint - 0x10000;
    AppendUnitEscape(out, 0xD800 + (offset >> 10));
    AppendUnitEscape(out, 0xDC00 + (offset & 0x3FF));
  }
}

// Returns the byte offset where the first code point needing an escape starts, or value.size()
// when there is none; Utf8DecodeNext moves pos past each code point.
std::size_t FindFirstEscape(std::string_view value) {
  for (std::size_t pos = 0; pos < value.size();) {
    const std::size_t start = pos;
    if (NeedsEscape(Utf8DecodeNext(value, pos))) return start;
  }
  return value.size();
}

}  // namespace

std::string TStrUtils::StringToJsonString(std::string_view value) {
  const std::size_t firstEscape = FindFirstEscape(value);
  std::string result;
  // Reserves at least 256 bytes or the input plus two quotes; escapes can still grow the result
  // past this.
  result.reserve(std::max<std::size_t>(256, value.size() + 2));
  result += '"';
  // The prefix before firstEscape is known to need no escaping; for an empty value firstEscape is
  // 0 and the result is just "".
  result.append(value.substr(0, firstEscape));
  for (std::size_t pos = firstEscape; pos < value.size();) {
    const std::size_t start = pos;
    const char32_t codePoint = Utf8DecodeNext(value, pos);
    if (NeedsEscape(codePoint))
      AppendEscape(result, codePoint);
    else
      result.append(value.substr(start, pos - start));
  }
  result += '"';
  return result;
}

}  // namespace velarin
