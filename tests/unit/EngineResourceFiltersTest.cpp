/*
 * Tests the wildcard matcher and the TResourceFilters list. WildcardMatch treats * as any run of
 * characters, including none, and every other character literally and case-sensitively; the
 * pattern must cover the whole text. TResourceFilters matches a URI against every added pattern
 * whatever its context. Remove takes away one copy only when both pattern and context are equal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ResourceFilters.h"

namespace velarin::engine {
namespace {

TEST(EngineResourceFiltersTest, WildcardMatchesAnyRunOfCharacters) {
  struct TCase {
    std::string Pattern;
    std::string Text;
    bool Matches;
  };
  // "*.png" fails on "a.png?x" because the match must reach the text's end. "a*b*c" on "aXbYbZc"
  // needs the first star to be able to end at either b, so a matcher that stops at the first
  // choice would fail.
  const std::vector<TCase> cases = {
      {"*", "", true},
      {"*", "file:///index.html", true},
      {"file:///*", "file:///index.html", true},
      {"file:///*", "https://example.com/", false},
      {"*.png", "file:///img/a.png", true},
      {"*.png", "file:///img/a.png?x", false},
      {"file:///*/a.*", "file:///x/y/a.js", true},
      {"file:///index.html", "file:///index.html", true},
      {"file:///index.html", "file:///index.htm", false},
      {"file:///index.html", "FILE:///index.html", false},  // characters match exactly
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**", "anything", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Pattern + " ~ " + test.Text);
    EXPECT_EQ(WildcardMatch(test.Pattern, test.Text), test.Matches);
  }
}

TEST(EngineResourceFiltersTest, AnyFilterMatchesWhateverItsContextAndRemovalTakesOneExactFilter) {
  // An empty list matches nothing.
  TResourceFilters filters;
  EXPECT_FALSE(filters.Matches("file:///index.html"));

  // The same pair added twice is kept as two entries.
  filters.Add("file:///*", TWebResourceContext::Image);
  filters.Add("file:///*", TWebResourceContext::Image);
  EXPECT_TRUE(filters.Matches("file:///index.html"));  // the request's kind is unknown
  EXPECT_FALSE(filters.Matches("https://example.com/"));

  // All is not a wildcard when removing, and the pattern is compared as text rather than matched.
  // Neither near miss removes anything.
  EXPECT_FALSE(filters.Remove("file:///*", TWebResourceContext::All));
  EXPECT_FALSE(filters.Remove("file://*", TWebResourceContext::Image));
  EXPECT_TRUE(filters.Remove("file:///*", TWebResourceContext::Image));
  EXPECT_TRUE(filters.Matches("file:///index.html"));  // the second copy is still there
  EXPECT_TRUE(filters.Remove("file:///*", TWebResourceContext::Image));
  EXPECT_FALSE(filters.Matches("file:///index.html"));
  // Once both copies are gone, a further removal reports false.
  EXPECT_FALSE(filters.Remove("file:///*", TWebResourceContext::Image));
}

}  // namespace
}  // namespace velarin::engine
