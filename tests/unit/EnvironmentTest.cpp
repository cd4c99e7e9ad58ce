/*
 * Tests setting and removing one process environment variable, read back through std::getenv.
 * Setting accepts spaces and an empty value, and removing succeeds even when the variable is
 * already absent. Names or values with an embedded NUL, a name containing '=' and an empty name
 * are refused, and the stored value is left as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Environment.h"

namespace velarin::platform {
namespace {

const char* Get(const char* name) { return std::getenv(name); }

TEST(Environment, SetsReplacesAndRemovesVariables) {
  constexpr const char* kName = "VELARIN_ENVIRONMENT_TEST";
  ASSERT_TRUE(SetProcessEnvironmentVariable(kName, "/a path/with spaces/"));
  EXPECT_STREQ(Get(kName), "/a path/with spaces/");
  ASSERT_TRUE(SetProcessEnvironmentVariable(kName, ""));
  EXPECT_STREQ(Get(kName), "");
  EXPECT_TRUE(RemoveProcessEnvironmentVariable(kName));
  EXPECT_EQ(Get(kName), nullptr);
  EXPECT_TRUE(RemoveProcessEnvironmentVariable(kName));  // already gone
}

TEST(Environment, RefusesWhatTheEnvironmentCannotHoldAndChangesNothing) {
  constexpr const char* kName = "VELARIN_ENVIRONMENT_TEST";
  ASSERT_TRUE(SetProcessEnvironmentVariable(kName, "kept"));
  // The explicit lengths keep the NUL in the string; a plain C string would end at it and look
  // valid.
  EXPECT_FALSE(SetProcessEnvironmentVariable(kName, std::string("cut\0short", 9)));
  EXPECT_FALSE(SetProcessEnvironmentVariable(std::string("VELARIN_ENVIRONMENT_TEST\0X", 26), "other"));
  EXPECT_FALSE(SetProcessEnvironmentVariable("VELARIN=X", "other"));
  EXPECT_FALSE(SetProcessEnvironmentVariable("", "other"));
  EXPECT_FALSE(RemoveProcessEnvironmentVariable(std::string("VELARIN_ENVIRONMENT_TEST\0X", 26)));
  EXPECT_STREQ(Get(kName), "kept");
  // Confirms the refused "VELARIN=X" name did not set VELARIN to X through the name=value form.
  EXPECT_EQ(Get("VELARIN"), nullptr);
  // Cleanup so later tests start without the variable; the result is not checked.
  RemoveProcessEnvironmentVariable(kName);
}

}  // namespace
}  // namespace velarin::platform
