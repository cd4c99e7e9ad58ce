/*
 * Tests that ParseHeaderLines splits text into name/value pairs and refuses the whole text when
 * any one line is malformed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/HeaderLines.h"

namespace velarin::engine {
namespace {

TEST(EngineHeaderLinesTest, ParsesNameValueLines) {
  struct TCase {
    std::string Text;
    std::vector<THeaderLine> Lines;
  };
  // Lines may end in CRLF or LF, and blank lines are skipped. Spaces and tabs around the name and
  // value are trimmed. Only the first colon splits, and an empty value is kept. Empty text yields
  // an empty list rather than no value.
  const std::vector<TCase> cases = {
      {"Content-Type: text/html; charset=utf-8", {{"Content-Type", "text/html; charset=utf-8"}}},
      {"A: 1\r\nB:2\nC :  3 \t", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"\r\n\r\nA: 1\r\n\r\n", {{"A", "1"}}},
      {"X-Empty:", {{"X-Empty", ""}}},
      {"Location: http://a/b:c", {{"Location", "http://a/b:c"}}},
      {"", {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    const auto lines = ParseHeaderLines(test.Text);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, test.Lines);
  }
}

TEST(EngineHeaderLinesTest, RejectsMalformedLines) {
  // A missing colon, an empty name, a name with a space, or a bare CR inside or before the line
  // end each reject the whole text.
  for (const std::string text :
       {"Content-Type text/html", ": value", "Bad Name: x", "A: 1\r\nno colon", "A: 1\rB: 2", "A: x\r\r\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseHeaderLines(text).has_value());
  }
}

}  // namespace
}  // namespace velarin::engine
