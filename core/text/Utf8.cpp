/*
 * The UTF-8 decoder and encoder that the other conversions are built on. Utf8DecodeNext reads one
 * code point and advances the caller's position, and Utf8AppendCodePoint writes one. Every bulk
 * conversion loops over one or both of them. Re-encoding the decoded text is what makes
 * Utf8Sanitize turn malformed bytes into U+FFFD.
 */
#include "core/text/Utf8.h"

namespace velarin {

namespace {

// Continuation bytes have the bit form 10xxxxxx.
constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t Utf8DecodeNext(std::string_view text, std::size_t& pos) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }

  std::size_t length = 0;
  char32_t codePoint = 0;
  // The bounds of the second byte exclude overlong forms, surrogates and values above
  // U+10FFFF, so the remaining bytes only need to be continuation bytes.
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  // Leads C0 and C1 could only give overlong two-byte forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    // E0 with a second byte below A0 would encode a value under U+0800 in three bytes. ED with a
    // second byte above 9F would reach the surrogates U+D800..U+DFFF.
    if (lead == 0xE0) secondMin = 0xA0;
    if (lead == 0xED) secondMax = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    // F0 with a second byte below 90 is overlong, and F4 with one above 8F goes past U+10FFFF.
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;
  } else {
    ++pos;
    return kReplacementCharacter;
  }

  // The size check comes first, so every byteAt call stays in range. On any failure only the lead
  // byte is consumed, so a truncated sequence yields one U+FFFD and decoding resumes at the next
  // byte.
  if (text.size() - pos < length || byteAt(pos + 1) < secondMin || byteAt(pos + 1) > secondMax) {
    ++pos;
    return kReplacementCharacter;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = byteAt(pos + i);
    if (!IsContinuation(byte)) {
      ++pos;
      return kReplacementCharacter;
    }
    // Example: for E2 82 AC the lead gives 0x02, then (0x02<<6)|0x02 = 0x82, then (0x82<<6)|0x2C =
    // 0x20AC.
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  pos += length;
  return codePoint;
}

std::u32string Utf8ToCodePoints(std::string_view text) {
  std::u32string result;
  // Each byte yields at most one code point, so the input size is an upper bound.
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) result.push_back(Utf8DecodeNext(text, pos));
  return result;
}

void Utf8AppendCodePoint(std::string& out, char32_t codePoint) {
  if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint) || codePoint > 0x10FFFF)
    codePoint = kReplacementCharacter;
  const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::string CodePointsToUtf8(std::u32string_view codePoints) {
  std::string result;
  result.reserve(codePoints.size());
  for (char32_t codePoint : codePoints) Utf8AppendCodePoint(result, codePoint);
  return result;
}

std::string Utf8Sanitize(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) Utf8AppendCodePoint(result, Utf8DecodeNext(text, pos));
  return result;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t codePoint = Utf8DecodeNext(text, pos);
    if (codePoint < 0x10000) {
      result.push_back(static_cast<char16_t>(codePoint));
    } else {
      // Example: U+1F600 gives offset 0xF600, so the high unit is 0xD800+0x3D = 0xD83D and the low
      // unit is 0xDC00+0x200 = 0xDE00.
      const char32_t offset = codePoint - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      Utf8AppendCodePoint(result, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      // An unpaired surrogate is replaced by the encoder.
      Utf8AppendCodePoint(result, unit);
    }
  }
  return result;
}

}  // namespace velarin
