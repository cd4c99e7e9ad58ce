#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/JsonText.h"

namespace velarin::engine {
namespace {

TEST(EngineJsonTextTest, StringLiteralsRoundTripAnyText) {
  const std::vector<std::string> texts = {
      "", "plain", "quote \" backslash \\ slash /", "line\nbreak\ttab\r", std::string("nul\0byte", 8),
      "</script><script>alert(1)</script>", "\xE2\x80\xA8 separators \xE2\x80\xA9", "ünïcödé ✓",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string literal = JsonStringLiteral(text);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
    EXPECT_EQ(literal.find('\n'), std::string::npos);
  }
  // Invalid UTF-8 cannot go into a literal as it is.
  EXPECT_EQ(nlohmann::json::parse(JsonStringLiteral("a\xFF" "b")).get<std::string>(), "a\xEF\xBF\xBD" "b");
}

TEST(EngineJsonTextTest, TellsJsonAndStringValues) {
  struct TCase {
    std::string Text;
    bool Json;
    std::optional<std::string> String;
  };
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
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    EXPECT_EQ(IsJson(test.Text), test.Json);
    EXPECT_EQ(JsonStringValue(test.Text), test.String);
  }
}

}  // namespace
}  // namespace velarin::engine
