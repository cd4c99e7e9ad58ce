/*
 * Parses one settings value into a 32-bit integer: leading spaces, an optional sign, then
 * hexadecimal digits after a prefix or decimal digits, with every remaining character required to
 * be a digit. Each digit is checked against the limit before it is added, so out-of-range text
 * fails instead of wrapping.
 */
#include "core/settings/ProjectIni.h"
#include "core/text/HexDigit.h"

#include <string>

namespace velarin {

namespace {

bool IsHexPrefixAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  if (c == '$' || c == 'x' || c == 'X') return true;
  return c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
}

}  // namespace

bool TryParseIniInteger(std::string_view value, std::int32_t& result) {
  std::string text(value);
  // A leading "0x" becomes "$", so "0x1F" and "$1F" take the same path; "-0x1F" keeps its form and
  // is caught by IsHexPrefixAt.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");

  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  // Unsigned arithmetic throughout: negating the pattern of INT_MIN must not overflow.
  std::uint32_t magnitude = 0;
  std::size_t digits = 0;
  if (IsHexPrefixAt(text, pos)) {
    pos += text[pos] == '0' ? 2 : 1;
    for (; pos < text.size(); ++pos, ++digits) {
      const int digit = HexDigitValue(text[pos]);
      if (digit < 0) return false;
      // Up to eight hex digits fit, so "$FFFFFFFF" gives 0xFFFFFFFF, which reads back as -1;
      // leading zeros never trip this check.
      if (magnitude > 0x0FFFFFFFu) return false;  // would need more than 32 bits
      magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
    }
  } else {
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    for (; pos < text.size(); ++pos, ++digits) {
      const char c = text[pos];
      if (c < '0' || c > '9') return false;
      const auto digit = static_cast<std::uint32_t>(c - '0');
      // For "2147483648" without a sign, at the last digit magnitude 214748364 exceeds (2147483647
      // - 8) / 10 = 214748363 and the parse fails; with "-" the limit is 2147483648 and it passes.
      if (magnitude > (limit - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
  }
  // Empty text, a bare sign or a bare prefix such as "$" has no digits and fails; trailing spaces
  // already failed in the loops above.
  if (digits == 0) return false;

  // Two's-complement negation: 0x80000000 stays 0x80000000, which converts to INT_MIN.
  if (negative) magnitude = 0u - magnitude;
  result = static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace velarin
