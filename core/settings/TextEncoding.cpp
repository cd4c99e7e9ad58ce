/*
 * Recognises byte-order marks and turns UTF-16 bytes into UTF-8, pairing bytes in the given order.
 */
#include "core/settings/TextEncoding.h"

#include "core/text/Utf8.h"

namespace velarin {

TByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {TTextEncoding::Utf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return {TTextEncoding::Utf16LE, 2};
  if (bytes.starts_with("\xFE\xFF")) return {TTextEncoding::Utf16BE, 2};
  return {};
}

std::string DecodeUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Bytes are taken in pairs; little-endian 41 00 gives U+0041, and an odd last byte is left out
  // here and marked with U+FFFD after conversion.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  std::string text = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) Utf8AppendCodePoint(text, kReplacementCharacter);
  return text;
}

}  // namespace velarin
