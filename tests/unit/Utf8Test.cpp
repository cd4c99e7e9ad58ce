/*
 * Tests the UTF-8 helpers: whole-string decoding to code points, stepwise decoding, sanitizing,
 * encoding single code points, and conversion to and from UTF-16. The expected sanitized output is
 * built by re-encoding the expected code points, which ties Utf8Sanitize to Utf8ToCodePoints. A
 * sweep over every Unicode scalar value checks that the conversions round-trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Utf8.h"

namespace velarin {
namespace {

TEST(Utf8Test, DecodesWellFormedSequencesAndReplacesEachInvalidByte) {
  struct TCase {
    std::string Bytes;
    std::u32string CodePoints;
  };
  // A one-character string of the replacement code point, used to build the expected results.
  const std::u32string fffd(1, kReplacementCharacter);
  // Every byte that is not part of a well-formed sequence yields its own replacement, including
  // each byte of an overlong, surrogate, above-range or truncated sequence. "\xE2\x82" followed by
  // "a" gives two replacements and then 'a'. "\xED\x9F\xBF" is the last value below the surrogates
  // and decodes normally.
  const std::vector<TCase> cases = {
      {"", U""},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"\x7F\xC2\x80\xDF\xBF", U"\u007F\u0080\u07FF"},
      {"\xE0\xA0\x80\xEF\xBF\xBF", U"\u0800\uFFFF"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF"},
      {"\xC0\x80", fffd + fffd},                        // overlong NUL
      {"\xC1\xBF", fffd + fffd},                        // overlong
      {"\xE0\x9F\xBF", fffd + fffd + fffd},             // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", fffd + fffd + fffd + fffd},  // overlong four-byte form
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate U+D800
      {"\xED\x9F\xBF", U"\uD7FF"},
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF5\x80", fffd + fffd},
      {"\xFE\xFF", fffd + fffd},
      {"\x80"
       "a",
       fffd + U"a"},  // stray continuation byte
      {"\xE2\x82"
       "a",
       fffd + fffd + U"a"},               // truncated, then ASCII
      {"a\xE2\x82", U"a" + fffd + fffd},  // truncated at the end
      {"\xF0\x9F\x98", fffd + fffd + fffd},
      {"\xE2\x82\xAC\xE2", U"\u20AC" + fffd},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.Bytes));
    EXPECT_EQ(Utf8ToCodePoints(test.Bytes), test.CodePoints);
    std::string sanitized;
    // Sanitizing must equal decoding and then re-encoding, e.g. "\xC0\x80" sanitizes to two copies
    // of "\xEF\xBF\xBD", six bytes in all.
    for (char32_t codePoint : test.CodePoints) Utf8AppendCodePoint(sanitized, codePoint);
    EXPECT_EQ(Utf8Sanitize(test.Bytes), sanitized);
  }
}

TEST(Utf8Test, DecodeNextAdvancesOverOneSequence) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
  std::size_t pos = 0;
  // Each end offset is cumulative. 'a' ends at 1, the two-byte é at 3, the three-byte euro sign at
  // 6 and the four-byte emoji at 10. The invalid 0xFF is consumed alone, ending at 11.
  const std::vector<std::pair<char32_t, std::size_t>> steps = {
      {U'a', 1}, {U'\u00E9', 3}, {U'\u20AC', 6}, {U'\U0001F600', 10}, {kReplacementCharacter, 11}};
  for (const auto& [codePoint, end] : steps) {
    EXPECT_EQ(Utf8DecodeNext(text, pos), codePoint);
    EXPECT_EQ(pos, end);
  }
}

TEST(Utf8Test, EveryScalarValueRoundTripsThroughUtf8AndUtf16) {
  std::u32string all;
  // The surrogates are skipped, leaving 0x110000 - 0x800 = 1,112,064 scalar values.
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint)
    if (codePoint < 0xD800 || codePoint > 0xDFFF) all.push_back(codePoint);
  const std::string utf8 = CodePointsToUtf8(all);
  EXPECT_EQ(Utf8ToCodePoints(utf8), all);
  // Well-formed input must pass through Utf8Sanitize unchanged.
  EXPECT_EQ(Utf8Sanitize(utf8), utf8);
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  // There are 0x10FFFF - 0xFFFF = 1,048,576 code points above U+FFFF, and each needs a surrogate
  // pair.
  EXPECT_EQ(utf16.size(), all.size() + (0x10FFFF - 0xFFFF));  // one extra unit per astral code point
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(Utf8Test, EncodesBoundariesAndReplacesNonScalarValues) {
  struct TCase {
    char32_t CodePoint;
    std::string Bytes;
  };
  // Each boundary where the encoded length changes is listed. Surrogates and values above U+10FFFF
  // encode as the three replacement bytes.
  const std::vector<TCase> cases = {
      {0x0, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(static_cast<unsigned>(test.CodePoint));
    // The leading "x" checks that the function appends and leaves existing content in place.
    std::string out = "x";
    Utf8AppendCodePoint(out, test.CodePoint);
    EXPECT_EQ(out, "x" + test.Bytes);
  }
}

TEST(Utf8Test, ConvertsUtf16AndReplacesUnpairedSurrogates) {
  struct TCase {
    std::u16string Units;
    std::string Bytes;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // Each unpaired or out-of-order surrogate becomes one replacement. A high surrogate followed by
  // a valid pair replaces only itself.
  const std::vector<TCase> cases = {
      {u"", ""},
      {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string{0xD83D}, fffd},                 // high surrogate at the end
      {std::u16string{0xD83D, u'a'}, fffd + "a"},     // high surrogate before a non-surrogate
      {std::u16string{0xDE00, 0xD83D}, fffd + fffd},  // reversed pair
      {std::u16string{0xD83D, 0xD83D, 0xDE00}, fffd + "\xF0\x9F\x98\x80"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.Bytes));
    EXPECT_EQ(Utf16ToUtf8(test.Units), test.Bytes);
  }
  // In the other direction, the invalid 0xFF byte becomes the unit 0xFFFD and the emoji becomes
  // the pair D83D DE00.
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80\xFF"), (std::u16string{u'a', 0xD83D, 0xDE00, 0xFFFD}));
}

}  // namespace
}  // namespace velarin
