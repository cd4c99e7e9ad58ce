#include "core/text/LoneSurrogates.h"

#include "core/text/HexDigit.h"
#include "core/text/Utf8.h"

namespace velarin {

namespace {

constexpr std::string_view kReplacementEscape = "\\uFFFD";

// Lays the unit out as a three-byte sequence in the UTF-8 pattern: 0xD83D gives ED A0 BD.
void AppendEncodedSurrogate(std::string& out, char16_t unit) {
  out += static_cast<char>(0xE0 | (unit >> 12));
  out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (unit & 0x3F));
}

}  // namespace

std::optional<char16_t> UnitEscapeAt(std::string_view json, std::size_t pos) {
  // Needs six characters from pos: the backslash, 'u' and four characters that HexDigitValue
  // accepts; a negative digit value gives nullopt.
  if (pos + 6 > json.size() || json[pos] != '\\' || json[pos + 1] != 'u') return std::nullopt;
  char16_t unit = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int digit = HexDigitValue(json[i]);
    if (digit < 0) return std::nullopt;
    // Four hex digits fit exactly in 16 bits, so the value never exceeds char16_t.
    unit = static_cast<char16_t>(unit * 16 + digit);
  }
  return unit;
}

std::vector<TLoneSurrogate> ReplaceLoneSurrogateEscapes(std::string_view json, std::string& replaced) {
  std::vector<TLoneSurrogate> found;
  // literal counts closed string literals; codePoint counts code points inside the current one.
  std::size_t literal = 0;
  std::size_t codePoint = 0;
  bool inString = false;
  for (std::size_t pos = 0; pos < json.size();) {
    const char c = json[pos];
    // Outside a string only a quote matters: it opens a literal and restarts the code point count.
    if (!inString) {
      inString = c == '"';
      codePoint = 0;
      ++pos;
      continue;
    }
    if (c == '"') {
      inString = false;
      // Each closed literal, key or value, moves on to the next literal index.
      ++literal;
      ++pos;
      continue;
    }
    if (c != '\\') {
      // Continuation bytes belong to the code point their lead byte started.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoint;
      ++pos;
      continue;
    }
    const std::optional<char16_t> unit = UnitEscapeAt(json, pos);
    if (!unit) {
      pos += 2;  // a one-letter escape; a broken one is the parser's to refuse
      ++codePoint;
      continue;
    }
    // A high surrogate escape directly followed by a low one is a valid pair; both are skipped as
    // one code point and left in the text.
    if (IsHighSurrogate(*unit)) {
      const std::optional<char16_t> next = UnitEscapeAt(json, pos + 6);
      if (next && IsLowSurrogate(*next)) {
        pos += 12;
        ++codePoint;
        continue;
      }
    }
    if (IsHighSurrogate(*unit) || IsLowSurrogate(*unit)) {
      // The copy is made only at the first lone surrogate, so replaced is untouched when none is
      // found.
      if (found.empty()) replaced.assign(json);
      replaced.replace(pos, kReplacementEscape.size(), kReplacementEscape);
      // Entries are pushed in text order, so within a literal their CodePoint values ascend.
      found.push_back({literal, codePoint, *unit});
    }
    pos += 6;
    ++codePoint;
  }
  return found;
}

// Takes this literal's entries in ascending CodePoint order, as ReplaceLoneSurrogateEscapes
// records them. A lead byte plus its continuation bytes counts as one code point. Each code point
// an entry names is replaced whole by the encoded surrogate; other code points are copied as they
// are.
void RestoreLoneSurrogates(std::string& value, const TLoneSurrogate* first, const TLoneSurrogate* last) {
  std::string restored;
  restored.reserve(value.size());
  std::size_t codePoint = 0;
  for (std::size_t pos = 0; pos < value.size(); ++codePoint) {
    std::size_t end = pos + 1;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) ++end;
    if (first != last && first->CodePoint == codePoint) {
      AppendEncodedSurrogate(restored, first->Unit);
      ++first;
    } else {
      restored.append(value, pos, end - pos);
    }
    pos = end;
  }
  value = std::move(restored);
}

std::optional<char16_t> EncodedSurrogateAt(std::string_view text, std::size_t pos) {
  if (pos + 3 > text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  const auto third = static_cast<unsigned char>(text[pos + 2]);
  // Accepts only ED, then A0..BF, then a continuation byte, which is the range U+D800..U+DFFF; ED
  // 9F BF (U+D7FF) is rejected.
  if (lead != 0xED || (second & 0xE0) != 0xA0 || (third & 0xC0) != 0x80) return std::nullopt;
  // The ED lead supplies the fixed D nibble: ED A0 BD gives 0xD000 | (0x20 << 6) | 0x3D = 0xD83D.
  return static_cast<char16_t>(0xD000 | ((second & 0x3F) << 6) | (third & 0x3F));
}

std::string EscapeEncodedSurrogates(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // Any byte that does not start an encoded surrogate is copied on its own, so other multi-byte
    // sequences pass through intact.
    if (const std::optional<char16_t> unit = EncodedSurrogateAt(text, pos)) {
      escaped += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) escaped += kHexDigits[(*unit >> shift) & 0xF];
      pos += 3;
    } else {
      escaped += text[pos++];
    }
  }
  return escaped;
}

}  // namespace velarin
