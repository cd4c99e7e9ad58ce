/*
 * Table-driven check of TryParseIniInteger: decimal text must fit a signed 32-bit value, and
 * leading spaces and one sign are allowed. Hexadecimal text after "$", "x" or "0x" is read as a
 * 32-bit pattern. Every case whose Expected is nullopt must make the parser return false.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings/ProjectIni.h"

namespace velarin {
namespace {

// In the hex rows, "$FFFFFFFF" is the pattern of -1, so "-$FFFFFFFF" expects 1, while negating the
// pattern "$80000000" gives INT32_MIN back.
struct TIntegerCase {
  std::string Value;
  std::optional<std::int32_t> Expected;  // nullopt: not a number
};

TEST(IniIntegerTest, ParsesByTheSettingsRule) {
  const std::vector<TIntegerCase> cases = {
      // Decimal within the signed 32-bit range.
      {"0", 0},
      {"800", 800},
      {"007", 7},
      {"+5", 5},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      // Leading spaces are skipped; anything left over spoils the value.
      {" 7", 7},
      {"  -7", -7},
      {"7 ", std::nullopt},
      {"\t7", std::nullopt},
      {"- 7", std::nullopt},
      {"+-7", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"true", std::nullopt},
      // Hexadecimal forms, either letter case.
      {"$ff", 255},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1f", 31},
      {"0X1f", 31},
      {"$FF0000", 0x00FF0000},
      {"0xFF0000", 0x00FF0000},
      {"-$10", -16},
      {"-0x10", -16},
      {"+$10", 16},
      {" $10", 16},
      {"$0000000001", 1},
      // A hexadecimal value is a 32-bit pattern.
      {"$FFFFFFFF", -1},
      {"0xff00001a", static_cast<std::int32_t>(0xFF00001Au)},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"0x1FFFFFFFF", std::nullopt},
      {"$100000000", std::nullopt},
      {"$fg", std::nullopt},
      {"$-5", std::nullopt},
      // No digits at all.
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"0x", std::nullopt},
      {"-0x", std::nullopt},
      {"-$", std::nullopt},
  };
  for (const TIntegerCase& test : cases) {
    SCOPED_TRACE("value \"" + test.Value + "\"");
    // The sentinel is read only when parsing succeeds, so the test makes no claim about what a
    // failed parse leaves in result.
    std::int32_t result = 12345;
    const bool parsed = TryParseIniInteger(test.Value, result);
    // ASSERT ends the test on a mismatch, so the dereference below runs only when parsed equals
    // has_value() and both are true.
    ASSERT_EQ(parsed, test.Expected.has_value());
    if (parsed) {
      EXPECT_EQ(result, *test.Expected);
    }
  }
}

}  // namespace
}  // namespace velarin
