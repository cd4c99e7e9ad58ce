/*
 * Checks the bridge's theme calls against a real style manager built over a fake style engine
 * loaded with the embedded styles. One call reports the active style name, one returns the sorted
 * list of names, and one switches styles by name. The fixture installs its manager as the global
 * one for the test's lifetime. The tests count the styles the engine applied to see when a switch
 * really happened.
 */
#include "BridgeFakes.h"
#include "StyleFakes.h"
#include "core/styles/StylesUtils.h"
#include "resources/styles/EmbeddedStyles.h"

namespace velarin::bridgetest {
namespace {

// The bridge over a style manager with the embedded styles and a recording engine.
class BridgeThemeCalls : public TBridgeTest {
protected:
  // Manager is declared after Engine, so it is built over an engine that already exists. The body
  // then loads the embedded styles into the engine and makes this manager the global one.
  BridgeThemeCalls() {
    Engine.Resources = resources::EmbeddedStyleResources();
    TStylesUtils::SetStyleManager(&Manager);
  }
  // The global pointer is cleared because Manager is destroyed with the fixture and must not stay
  // reachable by later tests.
  ~BridgeThemeCalls() override { TStylesUtils::SetStyleManager(nullptr); }

  test::TFakeStyleEngine Engine;
  TStyleManager Manager{Engine};
};

TEST_F(BridgeThemeCalls, TheListIsSortedAndTheSystemLookIsActiveAtStart) {
  EXPECT_EQ(Result(80001), "Windows");
  EXPECT_EQ(Result(80002), json(test::kSortedStyleNames));
}

// Re-selecting the active style still answers true. "obsidian" switches to "Obsidian" but answers
// false, because the answer compares the exact requested name with the now-active one. Unknown,
// absent and null names answer false and leave the style as it was.
TEST_F(BridgeThemeCalls, SetThemeAnswersWhetherTheExactNameIsNowActive) {
  const std::vector<std::pair<json, bool>> steps = {
      {{{"name", "Windows10 Dark"}}, true}, {{{"name", "Windows10 Dark"}}, true},  // already active
      {{{"name", "obsidian"}}, false},  // switches, but the name is spelled differently
      {{{"name", "No Such Style"}}, false}, {json::object(), false},
      {{{"name", nullptr}}, false},
  };
  std::vector<std::string> activeAfter;
  for (const auto& [data, answer] : steps) {
    EXPECT_EQ(Result(80003, data), answer) << data.dump();
    activeAfter.push_back(Result(80001));
  }
  EXPECT_EQ(activeAfter, (std::vector<std::string>{"Windows10 Dark", "Windows10 Dark", "Obsidian", "Obsidian",
                                                   "Obsidian", "Obsidian"}));
  // Only two styles were really applied, "Windows10 Dark" once and "Obsidian" once: re-selecting
  // the active style applies nothing.
  EXPECT_EQ(Engine.Applied.size(), 2u);
  EXPECT_TRUE(Engine.Errors.empty());

  EXPECT_EQ(Result(80003, {{"name", "Windows"}}), true);
  EXPECT_EQ(Result(80001), "Windows");
}

// An object or array name produces no posted reply at all, unlike a null or absent name, which
// gets false.
TEST_F(BridgeThemeCalls, ANameThatIsNotTextGetsNoReply) {
  Browser.Posted.clear();
  Call(80003, {{"name", {{"x", 1}}}});
  Call(80003, {{"name", json::array()}});
  EXPECT_TRUE(Browser.Posted.empty());
}

}  // namespace
}  // namespace velarin::bridgetest
