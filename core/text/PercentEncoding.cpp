/*
 * Converts between bytes and percent escapes. PercentEncode keeps only the RFC 3986 unreserved
 * characters and writes every other byte as %XX in upper-case hex. PercentDecode turns each %XX
 * back into one byte.
 */
#include "core/text/PercentEncoding.h"

#include "core/text/HexDigit.h"

namespace velarin {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      // The byte value, not the char, is split into nibbles, so "é" (C3 A9) becomes "%C3%A9" even
      // where char is signed.
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Two characters must follow the '%': a trailing "%4" gives nullopt.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigitValue(text[i + 1]);
    const int low = HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Any byte value can come out, including 0 and bytes that are not valid UTF-8; '+' is kept as
    // it is.
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace velarin
