#include "core/ui/RoundedCorners.h"

#include <gtest/gtest.h>

#include <vector>

namespace velarin::Win11Forms {
namespace {

using enum TRoundedCornerType;

TEST(RoundedCorners, TranslatesEachPreferenceUnderEachModuleDefault) {
  struct TCase {
    TRoundedCornerType Value;
    TRoundedCornerType ModuleDefault;
    std::uint32_t Expected;
  };
  const std::vector<TCase> cases = {
      {rcOff, rcOn, 1},
      {rcOn, rcOff, 2},
      {rcSmall, rcDefault, 3},
      // rcDefault takes the module default's row, and is 0 only when that is rcDefault too.
      {rcDefault, rcOn, 2},
      {rcDefault, rcOff, 1},
      {rcDefault, rcSmall, 3},
      {rcDefault, rcDefault, 0},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(CornerPreference(test.Value, test.ModuleDefault), test.Expected)
        << static_cast<int>(test.Value) << " under " << static_cast<int>(test.ModuleDefault);
  }
  EXPECT_EQ(sizeof(TRoundedCornerType), 1u);
  // A form left alone asks for rounded corners.
  EXPECT_EQ(CornerPreference(TForm().RoundedCorners()), 2u);
}

TEST(RoundedCorners, AppliesWhenTheWindowIsCreatedAndAtOnceWhileItExists) {
  TForm form;
  std::vector<std::uint32_t> sent;
  const auto window = [&sent](std::uint32_t preference) { sent.push_back(preference); };

  form.SetRoundedCorners(rcSmall);  // no window yet: kept for later
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(form.RoundedCorners(), rcSmall);

  form.WindowCreated(window);
  form.SetRoundedCorners(rcOff);
  form.WindowDestroyed();
  form.SetRoundedCorners(rcDefault);  // no window: nothing sent
  form.WindowCreated(window);         // a re-created window gets it again
  EXPECT_EQ(sent, (std::vector<std::uint32_t>{3, 1, 2}));
}

}  // namespace
}  // namespace velarin::Win11Forms
