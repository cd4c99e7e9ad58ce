#include "core/pagehost/NewWindowCommand.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

TEST(NewWindowCommand, OnlyFileUrlsInAnyLetterCaseStartAnInstance) {
  for (const char* uri : {"file:///second.html", "FILE:///second.html", "File:relative.html", "file:"}) {
    EXPECT_TRUE(NewWindowStartsInstance(uri)) << uri;
  }
  for (const char* uri : {"https://example.com/", "files:///x", "file", "fil:", " file:///x", "", "about:blank"}) {
    EXPECT_FALSE(NewWindowStartsInstance(uri)) << uri;
  }
}

TEST(NewWindowCommand, PassesIdentifierAndUrlAsTwoArgumentsAsTheyStand) {
  EXPECT_EQ(NewWindowArguments("my \"app\"", "file:///a b.html?q=\"x\""),
            (std::vector<std::string>{"my \"app\"", "file:///a b.html?q=\"x\""}));
}

}  // namespace
}  // namespace velarin
