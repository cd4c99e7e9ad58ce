#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/AppScheme.h"

namespace velarin::engine {
namespace {

TEST(EngineAppSchemeTest, FileUrisMapToTheSchemeAndBack) {
  struct TCase {
    std::string FileUri;
    std::optional<std::string> AppUri;
  };
  // Path, query, fragment and percent escapes pass through untouched. The scheme's case is ignored
  // but the path's case is kept, and a localhost host counts as no host.
  const std::vector<TCase> cases = {
      {"file:///index.html", "vlr-app://app/index.html"},
      {"file:///sub/dir/page.html?x=1#top", "vlr-app://app/sub/dir/page.html?x=1#top"},
      {"file:///my%20page.html", "vlr-app://app/my%20page.html"},
      {"FILE:///Index.HTML", "vlr-app://app/Index.HTML"},
      {"file://localhost/a.css", "vlr-app://app/a.css"},
      {"file:///", "vlr-app://app/"},
      {"file://server/share/a.html", std::nullopt},  // another host cannot be served
      {"https://example.com/file:///x", std::nullopt},
      {"about:blank", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.FileUri);
    EXPECT_EQ(AppUriFromFileUri(test.FileUri), test.AppUri);
  }

  EXPECT_EQ(FileUriFromAppUri("vlr-app://app/sub/page.html?q=%20"), "file:///sub/page.html?q=%20");
  EXPECT_EQ(FileUriFromAppUri("vlr-app://app/"), "file:///");
  for (const std::string other : {"https://app/index.html", "vlr-app://other/x", "about:blank", "data:text/html,x"}) {
    EXPECT_EQ(FileUriFromAppUri(other), other);
  }
}

}  // namespace
}  // namespace velarin::engine
