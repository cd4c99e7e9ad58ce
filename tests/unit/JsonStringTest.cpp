/*
 * Tests TStrUtils::StringToJsonString with a fixed table of expected literals, random text that
 * must round-trip through the nlohmann parser, random bytes that must always give parseable JSON,
 * and long runs that need no escapes. Invalid UTF-8 comes back as U+FFFD, so decoded output is
 * compared with Utf8Sanitize of the input. Every literal the tests produce is parsed, so a
 * malformed one fails through the parser's exception.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "core/text/StrUtils.h"
#include "core/text/Utf8.h"

namespace velarin {
namespace {

// parse throws on invalid JSON, which fails the running test.
std::string ParseJsonString(const std::string& literal) { return nlohmann::json::parse(literal).get<std::string>(); }

TEST(JsonStringTest, EscapesByTheCodeUnitTable) {
  struct TCase {
    std::string Value;
    std::string Literal;
  };
  const std::vector<TCase> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a/b", R"("a\/b")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir\\", R"("C:\\dir\\")"},
      {"\t", R"("\t")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {std::string(1, '\0'), R"("\u0000")"},
      {"\x01", R"("\u0001")"},
      {"\x0B\x1B\x1F", R"("\u000B\u001B\u001F")"},
      {" ~\x7F", "\" ~\x7F\""},
      {"\xC2\x80", "\"\xC2\x80\""},          // U+0080 unchanged
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},    // U+00E9 unchanged
      {"\xE2\x82\xAB", "\"\xE2\x82\xAB\""},  // U+20AB, last unchanged
      {"\xE2\x82\xAC", R"("\u20AC")"},       // the euro sign is escaped
      {"\xE4\xB8\xAD", R"("\u4E2D")"},
      {"\xEF\xBF\xBF", R"("\uFFFF")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},  // U+1F600 as a surrogate pair
      {"\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},
      {"a\xFF"
       "b",
       R"("a\uFFFDb")"},  // invalid byte
      {"\xE2\x82"
       "a",
       R"("\uFFFD\uFFFDa")"},                                       // truncated sequence
      {"\xED\xA0\xBD", R"("\uFFFD\uFFFD\uFFFD")"},                  // encoded surrogate
      {"x\xC3\xA9/\xE2\x82\xAC\"", "\"x\xC3\xA9\\/\\u20AC\\\"\""},  // unchanged text after an escape
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.Value));
    const std::string literal = TStrUtils::StringToJsonString(test.Value);
    EXPECT_EQ(literal, test.Literal);
    // The decoded literal is compared with the sanitised input, because invalid bytes come back as
    // replacement characters.
    EXPECT_EQ(ParseJsonString(literal), Utf8Sanitize(test.Value));
  }
}

TEST(JsonStringTest, RandomStringsRoundTripThroughAJsonParser) {
  // The fixed seed makes every failing string reproducible.
  std::mt19937 engine(20240611);
  // Each pool stresses one rule of the table.
  const std::vector<std::pair<char32_t, char32_t>> pools = {
      {0x00, 0x1F},                                                       // controls
      {0x20, 0x7F},                                                       // ASCII, including '"', '\\' and '/'
      {U'"', U'"'},        {U'\\', U'\\'}, {U'/', U'/'}, {0x80, 0x20AB},  // written unchanged
      {0x20AC, 0xD7FF},                                                   // escaped below the surrogates
      {0xE000, 0xFFFF},                                                   // escaped above the surrogates
      {0x10000, 0x10FFFF},                                                // astral, escaped as pairs
  };
  // A pool is picked first and a code point inside it second, so single-character pools such as
  // '"' come up as often as the wide ranges.
  std::uniform_int_distribution<std::size_t> pickPool(0, pools.size() - 1);
  std::uniform_int_distribution<int> pickLength(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::u32string codePoints;
    for (int i = pickLength(engine); i > 0; --i) {
      const auto [first, last] = pools[pickPool(engine)];
      codePoints.push_back(std::uniform_int_distribution<char32_t>(first, last)(engine));
    }
    // No pool contains U+D800 to U+DFFF, so every code point encodes as valid UTF-8 and the parsed
    // result must equal value exactly.
    const std::string value = CodePointsToUtf8(codePoints);
    SCOPED_TRACE(::testing::PrintToString(value));
    const std::string literal = TStrUtils::StringToJsonString(value);
    ASSERT_EQ(ParseJsonString(literal), value);
    // The cast keeps UTF-8 bytes of 0x80 and above from reading as negative, so only raw control
    // characters fail this check.
    for (char c : literal) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << "raw control in " << literal;
  }
}

TEST(JsonStringTest, ArbitraryBytesAlwaysGiveValidJson) {
  std::mt19937 engine(7);
  std::uniform_int_distribution<int> pickByte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    // Lengths cycle from 0 to 23 bytes, which includes the empty string.
    std::string bytes(static_cast<std::size_t>(round % 24), '\0');
    for (char& c : bytes) c = static_cast<char>(pickByte(engine));
    SCOPED_TRACE(::testing::PrintToString(bytes));
    ASSERT_EQ(ParseJsonString(TStrUtils::StringToJsonString(bytes)), Utf8Sanitize(bytes));
  }
}

TEST(JsonStringTest, LongTextWithoutEscapesIsCopiedWhole) {
  const std::string value(10000, 'x');
  EXPECT_EQ(TStrUtils::StringToJsonString(value), "\"" + value + "\"");
  const std::string mixed = value + "/" + value;
  // The single escape in the middle must leave both long runs unchanged on either side of it.
  EXPECT_EQ(TStrUtils::StringToJsonString(mixed), "\"" + value + "\\/" + value + "\"");
}

}  // namespace
}  // namespace velarin
