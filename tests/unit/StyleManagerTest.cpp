/*
 * Tests style discovery, naming and activation in TStyleManager, mostly through the static
 * TStylesUtils calls that reach the manager installed for the test. The fake engine supplies the
 * embedded style resources and records each applied style's data in Applied and each shown message
 * in Errors. Discovery reads only the fields of every resource, rejects files that cannot join the
 * table and reports them once. Activation inflates the chosen file's own copy and matches names
 * regardless of case, with "Windows" standing for the system look.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "StyleFakes.h"
#include "core/styles/StyleFile.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StylesUtils.h"
#include "resources/styles/EmbeddedStyles.h"

namespace velarin {
namespace {

using test::StyleFile;

// The manager the style operations use, for the length of a test.
class TInstalledManager {
public:
  // Installing in the constructor and clearing in the destructor keeps later tests from reaching a
  // destroyed manager; StylesUtilsTest relies on no manager being installed.
  explicit TInstalledManager(TStyleManager& manager) { TStylesUtils::SetStyleManager(&manager); }
  ~TInstalledManager() { TStylesUtils::SetStyleManager(nullptr); }
  TInstalledManager(const TInstalledManager&) = delete;
  TInstalledManager& operator=(const TInstalledManager&) = delete;
};

class StyleManagerTest : public ::testing::Test {
protected:
  // The manager is already constructed when this body runs, so the tests depend on it reading
  // Engine.Resources only when first asked.
  StyleManagerTest() { Engine.Resources = resources::EmbeddedStyleResources(); }

  // The style data of an embedded style, read straight from its file.
  std::string EmbeddedStyleData(std::string_view resourceName) const {
    for (const TStyleResource& resource : Engine.Resources) {
      // value() throws if the embedded file cannot be read, which fails the test instead of
      // comparing against empty data.
      if (resource.ResourceName == resourceName) return ReadStyleFile(resource.Bytes).value().StyleData;
    }
    ADD_FAILURE() << "no resource " << resourceName;
    return {};
  }

  // Declaration order matters: Manager holds Engine and Installed holds Manager, and reverse
  // destruction uninstalls the manager before it is destroyed.
  test::TFakeStyleEngine Engine;
  TStyleManager Manager{Engine};
  TInstalledManager Installed{Manager};
};

TEST_F(StyleManagerTest, EmbeddedFilesCarryTheirNamesAndVersions) {
  // One entry per resource, in the order the engine lists them, so the comparison checks order and
  // count (39) as well as names. The resource WINDOWS carries "Windows10", since a style named
  // "windows" in any case would clash with the system look.
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"AMAKRITS", "Amakrits", "1.0"},
      {"AMETHYSTKAMRI", "Amethyst Kamri", "1.0"},
      {"AQUAGRAPHITE", "Aqua Graphite", "1.0"},
      {"AQUALIGHTSLATE", "Aqua Light Slate", "2.0"},
      {"AURIC", "Auric", "1.0"},
      {"CARBON", "Carbon", "1.0"},
      {"CHARCOALDARKSLATE", "Charcoal Dark Slate", "1.0"},
      {"COBALTXEMEDIA", "Cobalt XEMedia", "1.0"},
      {"CYANDUSK", "Cyan Dusk", "1.0"},
      {"CYANNIGHT", "Cyan Night", "1.0"},
      {"EMERALDLIGHTSLATE", "Emerald Light Slate", "1.0"},
      {"GLOSSY", "Glossy", "2.0"},
      {"GLOW", "Glow", "2.0"},
      {"GOLDENGRAPHITE", "Golden Graphite", "1.0"},
      {"ICEBERGCLASSICO", "Iceberg Classico", "2.0"},
      {"LAVENDERCLASSICO", "Lavender Classico", "2.0"},
      {"LIGHT", "Light", "1.0"},
      {"LUNA", "Luna", "1.0"},
      {"METROPOLISUIBLACK", "Metropolis UI Black", "1.0"},
      {"METROPOLISUIBLUE", "Metropolis UI Blue", "1.0"},
      {"METROPOLISUIDARK", "Metropolis UI Dark", "1.0"},
      {"METROPOLISUIGREEN", "Metropolis UI Green", "1.0"},
      {"OBSIDIAN", "Obsidian", "1.0"},
      {"ONYXBLUE", "Onyx Blue", "1.0"},
      {"RUBYGRAPHITE", "Ruby Graphite", "1.0"},
      {"SAPPHIREKAMRI", "Sapphire Kamri", "1.0"},
      {"SILVER", "Silver", "1.0"},
      {"SKY", "Sky", "2.0"},
      {"SLATECLASSICO", "Slate Classico", "2.0"},
      {"SMOKEYQUARTZKAMRI", "Smokey Quartz Kamri", "1.0"},
      {"TABLETDARK", "Tablet Dark", "2.0"},
      {"TABLETLIGHT", "Tablet Light", "2.0"},
      {"TURQUOISEGRAY", "Turquoise Gray", "1.0"},
      {"WINDOWS", "Windows10", "2.0"},
      {"WINDOWSBLUE", "Windows10 Blue", "2.0"},
      {"WINDOWSDARK", "Windows10 Dark", "2.0"},
      {"WINDOWSGREEN", "Windows10 Green", "2.0"},
      {"WINDOWSPURPLE", "Windows10 Purple", "2.0"},
      {"WINDOWSSLATEGRAY", "Windows10 SlateGray", "2.0"},
  };
  std::vector<std::tuple<std::string, std::string, std::string>> found;
  for (const TStyleResource& resource : Engine.Resources) {
    const std::optional<TStyleFileInfo> info = ReadStyleFileInfo(resource.Bytes);
    ASSERT_TRUE(info) << resource.ResourceName;
    found.emplace_back(resource.ResourceName, info->Name, info->Version);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(StyleManagerTest, DiscoveryGivesTheSystemLookAndTheEmbeddedStylesWithoutApplyingAny) {
  std::vector<std::string> names;
  TStylesUtils::GetAvailables(names, true);
  EXPECT_EQ(names, test::kSortedStyleNames);

  // Unsorted: the system look first, then the table as discovered.
  names = {"stale"};
  TStylesUtils::GetAvailables(names, false);
  // 39 embedded styles plus the system look make 40; index k holds the k-th resource, so WINDOWS,
  // 34th in the table, is at index 34.
  ASSERT_EQ(names.size(), 40u);
  EXPECT_EQ(names[0], "Windows");
  EXPECT_EQ(names[1], "Amakrits");
  EXPECT_EQ(names[34], "Windows10");

  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
  EXPECT_TRUE(Engine.Applied.empty());
}

TEST_F(StyleManagerTest, NamesMatchWithoutRegardToCaseAndReportAsWritten) {
  // Six calls apply only four times: a request for the active style applies nothing, and asking
  // again for a style built before applies its data again.
  TStylesUtils::TrySetStyle("windows10 dark", false);
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows10 Dark");
  TStylesUtils::TrySetStyle("WINDOWS10 DARK", true);  // already active: nothing happens
  TStylesUtils::TrySetStyle("WINDOWS", false);        // the system look
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
  TStylesUtils::TrySetStyle("Windows", false);
  TStylesUtils::TrySetStyle("windows10", false);  // a style of its own, not the system look
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows10");
  TStylesUtils::TrySetStyle("Windows10 Dark", false);  // built before, applied again

  const std::string dark = EmbeddedStyleData("WINDOWSDARK");
  // The fake engine records the system look as the text "system look" and each other style as its
  // inflated style data.
  EXPECT_EQ(Engine.Applied, (std::vector<std::string>{dark, "system look", EmbeddedStyleData("WINDOWS"), dark}));
  EXPECT_TRUE(Engine.Errors.empty());
}

TEST_F(StyleManagerTest, AnUnknownNameChangesNothingAndIsShownOnlyWhenAsked) {
  TStylesUtils::TrySetStyle("Obsidian", false);
  Engine.Applied.clear();
  // With the second argument false an unknown name is dropped silently; with true, the error is
  // shown, even for an empty name.
  TStylesUtils::TrySetStyle("Windows11", false);
  EXPECT_TRUE(Engine.Errors.empty());
  TStylesUtils::TrySetStyle("x", true);
  TStylesUtils::TrySetStyle("", true);
  EXPECT_EQ(Engine.Errors, (std::vector<std::string>{"Style 'x' not found", "Style '' not found"}));
  EXPECT_TRUE(Engine.Applied.empty());
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Obsidian");
}

TEST(StyleManagerDiscoveryTest, FilesThatCannotBeEnteredAreNamedOnceTheOthersAreIn) {
  const std::string alpha = StyleFile(u"Alpha", "a{}");
  const std::string beta = StyleFile(u"Beta", "b{}");
  struct TCase {
    std::vector<std::pair<std::string, std::string>> Files;  // resource name, bytes
    std::string Error;
    std::vector<std::string> Names;
  };
  // Each case lists resources in discovery order. One failure gives the single form naming the
  // resource; several give a comma list in resource order. Rejected here are a file cut to 16
  // bytes, a style named "windows" that clashes with the system look regardless of case, "ALPHA"
  // that clashes with the already entered Alpha, and an empty name. The others still enter in
  // order.
  const std::vector<TCase> cases = {
      {{{"ALPHA", alpha}, {"ALPHA2", alpha}}, "Unable to load style 'ALPHA2'", {"Windows", "Alpha"}},
      {{{"BROKEN", alpha.substr(0, 16)},
        {"BETA", beta},
        {"SYSTEM", StyleFile(u"windows", "")},
        {"ALPHA", alpha},
        {"UPPER", StyleFile(u"ALPHA", "")},
        {"NONAME", StyleFile(u"", "")}},
       "Unable to load styles: BROKEN,SYSTEM,UPPER,NONAME",
       {"Windows", "Beta", "Alpha"}},
  };
  for (const TCase& c : cases) {
    test::TFakeStyleEngine engine;
    for (const auto& [resourceName, bytes] : c.Files) engine.Resources.push_back({resourceName, bytes});
    TStyleManager manager(engine);
    try {
      manager.Names();
      ADD_FAILURE() << "no error for " << c.Error;
    } catch (const EStyleError& error) {
      EXPECT_EQ(error.what(), c.Error);
    }
    // The second call returns the table built during the failed first call and throws nothing.
    EXPECT_EQ(manager.Names(), c.Names);  // discovered once: no second error
  }
}

TEST(StyleManagerDiscoveryTest, TheTableKeepsItsOwnCopyAndInflatesOnlyOnActivation) {
  std::string alpha = StyleFile(u"Alpha", "a{}");
  std::string damaged = StyleFile(u"Damaged", "d{}");
  damaged.back() = static_cast<char>(damaged.back() ^ 0x55);  // readable fields, bad checksum
  test::TFakeStyleEngine engine;
  engine.Resources = {{"ALPHA", alpha}, {"DAMAGED", damaged}};
  TStyleManager manager(engine);
  EXPECT_EQ(manager.Names(), (std::vector<std::string>{"Windows", "Alpha", "Damaged"}));
  // Overwriting the source bytes after discovery shows that activation reads the manager's own
  // copy.
  alpha.assign(alpha.size(), 'x');
  damaged.clear();

  EXPECT_TRUE(manager.TrySetStyle("alpha", false));
  EXPECT_EQ(engine.Applied, std::vector<std::string>{"a{}"});
  // The damaged file passed discovery on its fields alone; inflating on activation fails and names
  // the resource, while the active style and the applied list stay unchanged.
  try {
    manager.TrySetStyle("Damaged", false);
    ADD_FAILURE() << "no error";
  } catch (const EStyleError& error) {
    EXPECT_STREQ(error.what(), "Unable to load style 'DAMAGED'");
  }
  EXPECT_EQ(manager.ActiveName(), "Alpha");
  EXPECT_EQ(engine.Applied.size(), 1u);
}

TEST(StylesUtilsTest, WithoutAManagerOnlyTheSystemLookExists) {
  std::vector<std::string> names{"stale"};
  // No manager is installed here, so the list holds only the system look and activation changes
  // nothing.
  TStylesUtils::GetAvailables(names, true);
  EXPECT_EQ(names, std::vector<std::string>{"Windows"});
  TStylesUtils::TrySetStyle("Obsidian", true);
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
}

}  // namespace
}  // namespace velarin
