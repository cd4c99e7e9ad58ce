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

}  // namespace
}  // namespace velarin
