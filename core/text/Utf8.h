#pragma once
// Conversions between UTF-8, code points and UTF-16 code units. Decoding never fails:
// every byte that does not start a well-formed UTF-8 sequence (overlong forms, surrogates,
// values above U+10FFFF, truncated sequences, stray continuation bytes) stands for one
// U+FFFD, and the next sequence starts at the byte after it. Encoding writes U+FFFD for a
// surrogate or a value above U+10FFFF, so the output is always well-formed.

#include <cstddef>
#include <string>
#include <string_view>

namespace velarin {

// The two halves of a UTF-16 surrogate pair.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the code point that starts at text[pos] and moves pos past it.
// Precondition: pos < text.size().
char32_t Utf8DecodeNext(std::string_view text, std::size_t& pos);

std::u32string Utf8ToCodePoints(std::string_view text);
void Utf8AppendCodePoint(std::string& out, char32_t codePoint);
std::string CodePointsToUtf8(std::u32string_view codePoints);

// The text with every invalid byte replaced by U+FFFD.
std::string Utf8Sanitize(std::string_view text);

// Code points above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// A surrogate pair becomes its code point; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace velarin
