/*
 * Checks StartPageNames on the configured start page: query and fragment are dropped, escapes
 * yield the literal spelling, the decoded one or both in that order, and paths that are absolute,
 * climb, repeat separators, use backslashes or control characters, or name no file give an empty
 * list.
 */
#include "core/pagehost/StartPage.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

using TNames = std::vector<std::string>;

TEST(StartPage, NamesTheFilesThePageHostTriesInOrder) {
  const struct {
    const char* IndexHtml;
    TNames Names;
  } cases[] = {
      {"index.html", {"index.html"}},
      {"sub/start.html?v=2#top", {"sub/start.html"}},
      {"my%20page.html", {"my page.html"}},
      {"caf%C3%A9.html", {"caf%C3%A9.html", "caf\xC3\xA9.html"}},
      {"100%.html", {"100%.html"}},
      // Nothing any file could answer.
      {"", {}},
      {"?x=1", {}},
      {"/etc/passwd", {}},
      {"sub/", {}},
      {"../vlr.ini", {}},
      {"sub/../index.html", {}},
      {"./index.html", {}},
      {"sub//index.html", {}},
      {"sub\\index.html", {}},
      {"index\t.html", {}},
      {"%2E%2E/vlr.ini", {"%2E%2E/vlr.ini"}},  // decoded it would leave the folder
  };
  for (const auto& c : cases) EXPECT_EQ(StartPageNames(c.IndexHtml), c.Names) << c.IndexHtml;
}

}  // namespace
}  // namespace velarin
