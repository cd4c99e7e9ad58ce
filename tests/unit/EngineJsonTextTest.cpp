/*
 * Tests JsonStringLiteral, IsJson and JsonStringValue, using nlohmann::json as an independent
 * reader. Each literal must parse back to its original text and hold no raw newline. The validity
 * table pins down exactly what IsJson accepts. JsonStringValue yields decoded text only when the
 * whole input is one JSON string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/JsonText.h"

namespace velarin::engine {
namespace {

TEST(EngineJsonTextTest, StringLiteralsRoundTripAnyText) {
  // Covers escapes, control characters, an embedded NUL (the length 8 keeps it), a script end tag,
  // and U+2028/U+2029.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      "line\nbreak\ttab\r",
      std::string("nul\0byte", 8),
      "</script><script>alert(1)</script>",
      "\xE2\x80\xA8 separators \xE2\x80\xA9",
      "ünïcödé ✓",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string literal = JsonStringLiteral(text);
    // The literal is parsed as a whole JSON document, so it must carry its own surrounding quotes.
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
    EXPECT_EQ(literal.find('\n'), std::string::npos);
  }
  // Invalid UTF-8 cannot go into a literal as it is.
  EXPECT_EQ(nlohmann::json::parse(JsonStringLiteral("a\xFF"
                                                    "b"))
                .get<std::string>(),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(EngineJsonTextTest, TellsJsonAndStringValues) {
  struct TCase {
    std::string Text;
    bool Json;
    std::optional<std::string> String;
  };
  // Any top-level value counts, with surrounding whitespace. A second value after the first,
  // trailing commas, leading zeros, unquoted keys and raw tabs inside strings are refused. String
  // is set only for valid input that is a single string.
  const std::vector<TCase> cases = {
      {R"({"id":1,"uuid":"x"})", true, std::nullopt},
      {R"("hello")", true, "hello"},
      {R"("a\"b\u00e9")", true, "a\"b\xC3\xA9"},
      {"null", true, std::nullopt},
      {"42", true, std::nullopt},
      {" [1, 2] ", true, std::nullopt},
      {"", false, std::nullopt},
      {"{", false, std::nullopt},
      {"hello", false, std::nullopt},
      {R"({"a":1} {"b":2})", false, std::nullopt},
      {"undefined", false, std::nullopt},
      // Half a surrogate pair, as JSON.stringify writes it, is text like any other.
      {R"({"uuid":"\uD83D","x":"a\udc00"})", true, std::nullopt},
      {R"(["\ud83d",])", false, std::nullopt},
      {R"({"a":[true,false,null,-0.5e+3,{}],"b":{"c":[]}})", true, std::nullopt},
      {"[[[[[[[[[[1]]]]]]]]]]", true, std::nullopt},
      // A number beyond a double is still JSON (JavaScript reads it as Infinity).
      {"1e400", true, std::nullopt},
      {"[[1]", false, std::nullopt},
      {"[1]]", false, std::nullopt},
      {R"({"a" 1})", false, std::nullopt},
      {R"({"a":1,})", false, std::nullopt},
      {R"({1:2})", false, std::nullopt},
      {"01", false, std::nullopt},
      {"1.", false, std::nullopt},
      {"-", false, std::nullopt},
      {"tru", false, std::nullopt},
      {R"("\x")", false, std::nullopt},
      {R"("\u12")", false, std::nullopt},
      {"\"tab\there\"", false, std::nullopt},
      {"\"unterminated", false, std::nullopt},
      // Text must be UTF-8 (no stray continuation bytes, overlong forms or encoded surrogates).
      {"\"\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80\"", true, "\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {"\"\xFF\"", false, std::nullopt},
      {"\"\xC0\xAF\"", false, std::nullopt},
      {"\"\xED\xA0\x80\"", false, std::nullopt},
      {"\"\xE2\x9C\"", false, std::nullopt},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    EXPECT_EQ(IsJson(test.Text), test.Json);
    EXPECT_EQ(JsonStringValue(test.Text), test.String);
  }
}

}  // namespace
}  // namespace velarin::engine
