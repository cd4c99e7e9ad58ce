/*
 * Pins down the TStrUtils text helpers with tables of inputs and exact expected outputs: splitting
 * and joining at a separator, hex escaping for script strings and argument lists, random strings
 * and control suffixes, URL query decoding, case- and word-aware search, variant to text including
 * date serials, zero padding, resolution parsing and path prefix checks. The splitting and
 * escaping tables also run backwards, checking that each inverse restores the input. The Utf8
 * helpers convert between UTF-8 and code points so random draws can be counted per character.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/StrUtils.h"
#include "core/text/Utf8.h"

namespace velarin {
namespace {

// Each occurrence of a non-empty separator splits, even at either end, so n separators give n+1
// items; an empty separator leaves the value whole. Matching runs left to right without overlap:
// in x|||y the first two bars match and the third stays in the item, and in aab the separator ab
// is found at index 1, leaving a and an empty item.
TEST(StrUtilsTest, ExplodeSplitsAtEverySeparatorAndImplodeJoinsBack) {
  struct TCase {
    std::string Separator;
    std::string Value;
    TArrayStrings Items;
  };
  const std::vector<TCase> cases = {
      {";", "a;;b;", {"a", "", "b", ""}},
      {";", ";a", {"", "a"}},
      {";", ";", {"", ""}},
      {";", "", {""}},
      {"", "a;b", {"a;b"}},
      {"", "", {""}},
      {"||", "x||y", {"x", "y"}},
      {"||", "x|||y", {"x", "|y"}},
      {"ab", "aab", {"a", ""}},
      {"A", "banana", {"banana"}},  // case-sensitive
      {"|", "Text files|*.txt|All files|*.*", {"Text files", "*.txt", "All files", "*.*"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Separator + " in " + test.Value);
    EXPECT_EQ(TStrUtils::ExplodeStrings(test.Separator, test.Value), test.Items);
    if (!test.Separator.empty()) {
      EXPECT_EQ(TStrUtils::ImplodeStrings(test.Separator, test.Items), test.Value);
    }
  }
}

// The separator goes only between items: none for zero or one item, and two empty items still give
// one separator.
TEST(StrUtilsTest, ImplodePutsTheSeparatorOnlyBetweenItems) {
  EXPECT_EQ(TStrUtils::ImplodeStrings(";", {}), "");
  EXPECT_EQ(TStrUtils::ImplodeStrings(";", {"a"}), "a");
  EXPECT_EQ(TStrUtils::ImplodeStrings("", {"a", "b"}), "ab");
  EXPECT_EQ(TStrUtils::ImplodeStrings(", ", {"", ""}), ", ");
}

// QuoteJavascript escapes the apostrophe and double quote as \x27 and \x22; QuoteArguments also
// escapes the colon and bar as \x3a and \x7c. Backslashes and line breaks pass through, and each
// unquote restores the original.
TEST(StrUtilsTest, QuotingEscapesOnlyItsCharactersWithLowerCaseHex) {
  struct TCase {
    std::string Value;
    std::string Javascript;
    std::string Arguments;
  };
  const std::vector<TCase> cases = {
      {"plain \\ text\r\n", "plain \\ text\r\n", "plain \\ text\r\n"},
      {"it's \"x\"", "it\\x27s \\x22x\\x22", "it\\x27s \\x22x\\x22"},
      {"a:b|c'", "a:b|c\\x27", "a\\x3ab\\x7cc\\x27"},
      {"''", "\\x27\\x27", "\\x27\\x27"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    EXPECT_EQ(TStrUtils::QuoteJavascript(test.Value), test.Javascript);
    EXPECT_EQ(TStrUtils::QuoteArguments(test.Value), test.Arguments);
    EXPECT_EQ(TStrUtils::UnquoteJavascript(test.Javascript), test.Value);
    EXPECT_EQ(TStrUtils::UnquoteArguments(test.Arguments), test.Value);
  }
}

// Unquoting replaces only the lower-case escapes its own quoting writes; an upper-case X or hex
// digit, or a short escape such as \x2, stays as text. A backslash before an escape is kept as a
// plain character, so \\x27 becomes a backslash and an apostrophe.
TEST(StrUtilsTest, UnquotingRecognisesOnlyTheExactEscapes) {
  struct TCase {
    std::string Value;
    std::string Javascript;
    std::string Arguments;
  };
  const std::vector<TCase> cases = {
      {"\\X27 \\x3A \\X7C", "\\X27 \\x3A \\X7C", "\\X27 \\x3A \\X7C"},
      {"\\x27\\x22", "'\"", "'\""},
      {"\\x3a\\x7c", "\\x3a\\x7c", ":|"},
      {"\\x2", "\\x2", "\\x2"},
      {"\\\\x27", "\\'", "\\'"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    EXPECT_EQ(TStrUtils::UnquoteJavascript(test.Value), test.Javascript);
    EXPECT_EQ(TStrUtils::UnquoteArguments(test.Value), test.Arguments);
  }
  // Text that already looked like an escape comes back as the character it stands for.
  EXPECT_EQ(TStrUtils::UnquoteJavascript(TStrUtils::QuoteJavascript("\\x27")), "'");
  EXPECT_EQ(TStrUtils::UnquoteArguments(TStrUtils::QuoteArguments("\\x7c")), "|");
}

// Each line, ended by LF or CRLF, is trimmed of spaces and tabs, JavaScript-quoted and wrapped in
// double quotes, and items are joined by a comma and a space. Empty lines are dropped, but a line
// holding only whitespace still gives one empty item; UTF-8 text passes unchanged.
TEST(StrUtilsTest, MultilineStringBecomesQuotedArrayItems) {
  struct TCase {
    std::string Value;
    std::string Items;
  };
  const std::vector<TCase> cases = {
      {"a\nb", R"("a", "b")"},
      {"a\r\nb\r\n", R"("a", "b")"},
      {"", ""},
      {"\n\n", ""},
      {"  \t", R"("")"},
      {" it's \"x\" \n\n\tcaf\xC3\xA9\t", "\"it\\x27s \\x22x\\x22\", \"caf\xC3\xA9\""},
      {"one", R"("one")"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString(test.Value), test.Items);
  }
}

TEST(StrUtilsTest, RandomStringDrawsCodePointsFromTheSequence) {
  const std::u32string sequence = U"ab\u00E9\u20AC\U0001F600";
  // Five code points of one to four UTF-8 bytes each, so a length of 5000 must count code points
  // rather than bytes.
  const std::string text = TStrUtils::GetRandomString(5000, CodePointsToUtf8(sequence));
  const std::u32string drawn = Utf8ToCodePoints(text);
  ASSERT_EQ(drawn.size(), 5000u);
  std::map<char32_t, int> counts;
  for (char32_t codePoint : drawn) ++counts[codePoint];
  // Equal sizes show that no code point outside the sequence was drawn, since each one in it is
  // checked below to appear.
  ASSERT_EQ(counts.size(), sequence.size());
  for (char32_t codePoint : sequence) {
    SCOPED_TRACE(static_cast<unsigned>(codePoint));
    // 1000 expected per character; the bounds are more than 7 standard deviations wide.
    EXPECT_GT(counts[codePoint], 800);
    EXPECT_LT(counts[codePoint], 1200);
  }
}

// A length of zero or less, or an empty sequence, gives the empty string; a one-character sequence
// can only repeat it.
TEST(StrUtilsTest, RandomStringOfNothingIsEmpty) {
  EXPECT_EQ(TStrUtils::GetRandomString(0, "abc"), "");
  EXPECT_EQ(TStrUtils::GetRandomString(-5, "abc"), "");
  EXPECT_EQ(TStrUtils::GetRandomString(10, ""), "");
  EXPECT_EQ(TStrUtils::GetRandomString(3, "z"), "zzz");
}

TEST(StrUtilsTest, ControlRandomSuffixAppendsTenLettersOrDigits) {
  // The result is the prefix, a hyphen and ten characters from lower-case letters and digits; a
  // second call must give something else.
  const std::string first = TStrUtils::GetControlRandomSuffix("button");
  ASSERT_EQ(first.size(), std::string("button-").size() + 10);
  EXPECT_EQ(first.substr(0, 7), "button-");
  for (char c : first.substr(7)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << first;
  EXPECT_NE(TStrUtils::GetControlRandomSuffix("button"), first);  // 36^10 possibilities
}

// Only the text between the first ? and the first # splits at &, each item keeping its name=value
// form. Plus becomes a space, valid %hh escapes decode to bytes and malformed ones stay as
// written; each decoded byte that is not valid UTF-8 becomes U+FFFD. Empty items in between are
// kept, but an empty query gives none.
TEST(StrUtilsTest, UrlArgumentsAreTheDecodedQueryItems) {
  struct TCase {
    std::string Url;
    std::vector<std::string> Arguments;
  };
  const std::vector<TCase> cases = {
      {"file:///index.html?a=1&b=two", {"a=1", "b=two"}},
      {"index.html?name=John+Smith&q=a%20b%2Bc", {"name=John Smith", "q=a b+c"}},
      {"x?city=K%C3%B8benhavn&e=%E2%82%AC",
       {"city=K\xC3\xB8"
        "benhavn",
        "e=\xE2\x82\xAC"}},
      {"x?a=%41%4a%4A", {"a=AJJ"}},
      {"x?p=100%&q=%zz&r=%4&s=%", {"p=100%", "q=%zz", "r=%4", "s=%"}},
      {"x?bad=%FF%C3", {"bad=\xEF\xBF\xBD\xEF\xBF\xBD"}},
      {"x?a b=c d", {"a b=c d"}},
      {"x?a&&b&", {"a", "", "b", ""}},
      {"x?a=1?b=2", {"a=1?b=2"}},
      {"x?a=1#section?b=2", {"a=1"}},
      {"x#top?a=1", {}},
      {"x?", {}},
      {"index.html", {}},
      {"", {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Url);
    // The vector starts non-empty, so GetUrlArguments must replace its content rather than append
    // to it.
    std::vector<std::string> arguments = {"left over"};
    TStrUtils::GetUrlArguments(test.Url, arguments);
    EXPECT_EQ(arguments, test.Arguments);
  }
}

// Without MatchCase the search folds case beyond ASCII, matching Greek final sigma to capital
// sigma; Down does not change the outcome in these rows. WholeWord rejects a match that touches a
// letter, digit or underscore in the Unicode sense and keeps looking past it. An empty pattern is
// never found.
TEST(StrUtilsTest, SubStringExistsHonoursCaseAndWholeWord) {
  using enum TSearchOption;
  struct TCase {
    std::string Text;
    std::string Pattern;
    TSearchOptions Options;
    bool Found;
  };
  const std::vector<TCase> cases = {
      {"Hello World", "world", {}, true},
      {"Hello World", "world", {MatchCase}, false},
      {"Hello World", "World", {MatchCase, Down}, true},
      {"Hello World", "world", {Down}, true},
      {"CAF\xC3\x89", "caf\xC3\xA9", {}, true},                            // É folds to é
      {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", {}, true},  // Cyrillic МИР / мир
      {"\xCE\xA3\xCE\x9F\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x82", {}, true},  // Greek final sigma
      {"CAF\xC3\x89", "caf\xC3\xA9", {MatchCase}, false},
      {"the cat sat", "cat", {WholeWord}, true},
      {"concatenate", "cat", {WholeWord}, false},
      {"cats and cat", "cat", {WholeWord}, true},  // second occurrence qualifies
      {"cat_1 cat1", "cat", {WholeWord}, false},   // underscore and digits join words
      {"(cat)", "cat", {WholeWord}, true},
      {"cat", "cat", {WholeWord, MatchCase}, true},
      {"\xC3\xA9"
       "cat",
       "cat",
       {WholeWord},
       false},  // é is a letter
      {"\xE2\x80\x9C"
       "cat\xE2\x80\x9D",
       "cat",
       {WholeWord},
       true},  // curly quotes are not
      {"\xC2\xA0"
       "cat\xC2\xA0",
       "cat",
       {WholeWord},
       true},  // no-break space
      {"anything", "", {}, false},
      {"", "a", {}, false},
      {"ab", "abc", {}, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Pattern + " in " + test.Text);
    EXPECT_EQ(TStrUtils::SubStringExists(test.Text, test.Pattern, test.Options), test.Found);
  }
}

// Integers print in full, the minimum included; doubles in shortest form, with an exponent for
// large values; booleans as words. TDateTime counts days from 1899-12-30 with the time of day in
// the fraction: a whole day prints the date only, other values add the time to the second, and
// values outside years 1 to 9999 or not finite give empty text.
TEST(StrUtilsTest, VariantsBecomeText) {
  struct TCase {
    TVariant Value;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {std::monostate{}, ""},
      {std::string("caf\xC3\xA9"), "caf\xC3\xA9"},
      {std::int64_t{-42}, "-42"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e21, "1e+21"},
      {true, "true"},
      {false, "false"},
      {TDateTime{0.0}, "1899-12-30"},
      {TDateTime{45292.0}, "2024-01-01"},
      {TDateTime{45292.5}, "2024-01-01 12:00:00"},
      {TDateTime{45292.75 + 1.5 / 86400}, "2024-01-01 18:00:01"},
      {TDateTime{45292.0 + 0.9999999999}, "2024-01-02"},  // rounds up to the next midnight
      {TDateTime{-1.25}, "1899-12-29 06:00:00"},          // the fraction is the time, unsigned
      {TDateTime{60.0}, "1900-02-28"},
      {TDateTime{61.0}, "1900-03-01"},
      {TDateTime{-693593.0}, "0001-01-01"},
      {TDateTime{2958465.0}, "9999-12-31"},
      {TDateTime{2958466.0}, ""},
      {TDateTime{-693594.0}, ""},
      {TDateTime{std::numeric_limits<double>::quiet_NaN()}, ""},
      {TDateTime{std::numeric_limits<double>::infinity()}, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    EXPECT_EQ(TStrUtils::OleVarToStr(test.Value), test.Text);
  }
}

// Zeros go between the sign and the digits until the digits alone reach Length, and a Length at or
// below the digit count changes nothing. The minimum int32, whose magnitude does not fit in int32,
// still pads to twelve digits.
TEST(StrUtilsTest, AddLeadingZeroesPadsTheDigitsAfterTheSign) {
  struct TCase {
    std::int32_t Number;
    std::int32_t Length;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {7, 3, "007"},       {-7, 3, "-007"},
      {12345, 3, "12345"}, {0, 0, "0"},
      {0, 2, "00"},        {5, -4, "5"},
      {-12, 2, "-12"},     {std::numeric_limits<std::int32_t>::min(), 12, "-002147483648"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(test.Number, test.Length), test.Text);
  }
}

// The first run of digits, a lower-case x and another run of digits is taken; without one, both
// outputs become -1, replacing their starting 5. Leading zeros are accepted. In 12ax34 56x78 the
// first digits are not followed by x, so 56x78 is taken, and in 1024x768x32 the trailing x32 is
// ignored.
TEST(StrUtilsTest, ResolutionIsTheFirstNumberPairJoinedByLowerCaseX) {
  struct TCase {
    std::string Value;
    std::int32_t Width;
    std::int32_t Height;
  };
  const std::vector<TCase> cases = {
      {"1920x1080", 1920, 1080},
      {"1920X1080", -1, -1},
      {"abc", -1, -1},
      {"", -1, -1},
      {"size: 800x600 px", 800, 600},
      {"v2 x 3, 1024x768x32", 1024, 768},
      {"12ax34 56x78", 56, 78},
      {"x100 5x", -1, -1},
      {"0800x0600", 800, 600},
      {"2147483647x1", 2147483647, 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    std::int32_t width = 5;
    std::int32_t height = 5;
    TStrUtils::StrToResolution(test.Value, width, height);
    EXPECT_EQ(width, test.Width);
    EXPECT_EQ(height, test.Height);
  }
}

// A number past int32 throws std::out_of_range, yet both outputs are already set to -1 when it
// does.
TEST(StrUtilsTest, ResolutionNumberBeyond32BitsThrowsAndLeavesMinusOne) {
  for (const std::string value : {"2147483648x1", "1x99999999999999999999"}) {
    SCOPED_TRACE(value);
    std::int32_t width = 5;
    std::int32_t height = 5;
    EXPECT_THROW(TStrUtils::StrToResolution(value, width, height), std::out_of_range);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
  }
}

// Repeating zero times or repeating an empty string gives the empty string. Capitalize upper-cases
// only an ASCII first letter and leaves the rest unchanged.
TEST(StrUtilsTest, SmallStringHelpers) {
  EXPECT_EQ(TStrUtils::RepeatString("ab", 3), "ababab");
  EXPECT_EQ(TStrUtils::RepeatString("ab", 0), "");
  EXPECT_EQ(TStrUtils::RepeatString("", 1000), "");

  EXPECT_EQ(TStrUtils::Capitalize("hello world"), "Hello world");
  EXPECT_EQ(TStrUtils::Capitalize("Hello"), "Hello");
  EXPECT_EQ(TStrUtils::Capitalize(""), "");
  EXPECT_EQ(TStrUtils::Capitalize("1st"), "1st");
  EXPECT_EQ(TStrUtils::Capitalize("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // ASCII letters only
}

TEST(StrUtilsTest, PathPrefixesIgnoreCase) {
  struct TCase {
    std::string Path;
    bool Http;
    bool App;
    bool Plugin;
  };
  const std::vector<TCase> cases = {
      {"http://example.com", true, false, false}, {"HTTPS://example.com", true, false, false},
      {"http:/x", false, false, false},           {"https:", false, false, false},
      {"ftp://example.com", false, false, false}, {"App/Files/index.html", false, true, false},
      {"app/files/", false, true, false},         {"app/files", false, false, false},
      {"APP/PLUGINS/a.js", false, false, true},   {"app\\plugins\\a.js", false, false, false},
      {" http://x", false, false, false},         {"", false, false, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Path);
    EXPECT_EQ(TStrUtils::FilePathIsHttpUrl(test.Path), test.Http);
    EXPECT_EQ(TStrUtils::FilePathIsAppRelative(test.Path), test.App);
    EXPECT_EQ(TStrUtils::FilePathIsPluginRelative(test.Path), test.Plugin);
  }
}

}  // namespace
}  // namespace velarin
