#include "core/pagehost/ErrorPage.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

TEST(ErrorPage, NamesTheAddressAndLeadsBackWithEveryTextEscaped) {
  const std::string page = BuildErrorPage("file:///a<b>&\"c'.html", "Page <not> found", "file:///index.html?x=\"1\"");
  EXPECT_NE(page.find("<title>Page &lt;not&gt; found</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("file:///a&lt;b&gt;&amp;&quot;c&#39;.html"), std::string::npos) << page;
  EXPECT_NE(page.find("<a tabindex=\"0\" href=\"file:///index.html?x=&quot;1&quot;\">"), std::string::npos) << page;
  // The raw tag from the address must appear nowhere, escaped or not.
  EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
}

TEST(ErrorPage, LoadFailureAddressesCarryAnyAddressAndReasonBack) {
  for (const std::string failed : {"http://example.com/a?b=c&address=%20e#f", "https://\xC3\xA9.example/", ""}) {
    const std::string url = LoadFailurePageUrl(failed, "It & failed?");
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_EQ(url.find_first_of("#\" <>", 8), std::string::npos) << url;
    const auto failure = ParseLoadFailurePageUrl(url);
    ASSERT_TRUE(failure) << url;
    EXPECT_EQ(failure->Uri, failed);
    EXPECT_EQ(failure->What, "It & failed?");
  }
  // A plain page, a missing address field, an invalid escape %zz and a lone % must all be refused.
  for (const char* other :
       {"file:///index.html", "file:///velarin:load-failed?what=x", "file:///velarin:load-failed?what=%zz&address=a",
        "file:///velarin:load-failed?what=x&address=%"}) {
    EXPECT_FALSE(ParseLoadFailurePageUrl(other)) << other;
  }
}

}  // namespace
}  // namespace velarin
