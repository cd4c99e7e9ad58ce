#include "core/pagehost/ErrorPage.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

TEST(ErrorPage, NamesTheAddressAndLeadsBackWithEveryTextEscaped) {
  const std::string page = BuildErrorPage("file:///a<b>&\"c'.html", "Page <not> found", "file:///index.html?x=\"1\"");
  EXPECT_NE(page.find("<title>Page &lt;not&gt; found</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("file:///a&lt;b&gt;&amp;&quot;c&#39;.html"), std::string::npos) << page;
  EXPECT_NE(page.find("<a tabindex=\"0\" href=\"file:///index.html?x=&quot;1&quot;\">"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
}

TEST(ErrorPage, LoadFailureAddressesCarryAnyAddressAndStatusBack) {
  for (const std::string failed : {"http://example.com/a?b=c&d=%20e#f", "https://\xC3\xA9.example/", ""}) {
    const std::string url = LoadFailurePageUrl(failed, engine::TWebErrorStatus::HostNameNotResolved);
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_EQ(url.find_first_of("#\" <>", 8), std::string::npos) << url;
    const auto failure = ParseLoadFailurePageUrl(url);
    ASSERT_TRUE(failure) << url;
    EXPECT_EQ(failure->Uri, failed);
    EXPECT_EQ(failure->Status, engine::TWebErrorStatus::HostNameNotResolved);
  }
  for (const char* other : {"file:///index.html", "file:///velarin:load-failed?status=x&address=a",
                            "file:///velarin:load-failed?status=999&address=a",
                            "file:///velarin:load-failed?status=1&address=%zz", "file:///velarin:load-failed?status=1"}) {
    EXPECT_FALSE(ParseLoadFailurePageUrl(other)) << other;
  }
}

}  // namespace
}  // namespace velarin
