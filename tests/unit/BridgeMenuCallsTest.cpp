/*
 * Tests for the bridge's main-menu calls: setting the whole item tree from JSON text, and updating
 * one item by identifier. A fake view records the entries, images and renders. The shared bridge
 * fixture's Result and Failure helpers read the reply posted to the browser, and Describe flattens
 * the tree into one line that can be compared. The cases cover how loosely typed fields are read,
 * which failures reply with text and which post nothing, how images are found and limited in size,
 * and how a click reaches the page.
 */
#include "BridgeFakes.h"

namespace velarin::bridgetest {
namespace {

// Function identifiers of the two calls, sent through Call, Result and Failure.
constexpr int kSetItems = 12001;
constexpr int kUpdateItem = 12002;

// One line per tree: "caption#id", "!" when disabled, "(image)", then "*" for a clickable leaf
// or the sub-entries in brackets.
std::string Describe(const std::vector<TMenuEntry>& entries) {
  std::string text;
  for (const TMenuEntry& entry : entries) {
    if (!text.empty()) text += ',';
    text += entry.Caption + "#" + std::to_string(entry.Id);
    if (!entry.Enabled) text += '!';
    if (!entry.ImageName.empty()) text += "(" + entry.ImageName + ")";
    // A non-clickable entry with no sub-entries still prints [], so an empty submenu stays visible
    // in the text.
    text += entry.Clickable ? "*" : "[" + Describe(entry.Items) + "]";
  }
  return text;
}

class BridgeMenuCalls : public TBridgeTest {
protected:
  // The module draws into the fake view, so each test can read what the bar would show.
  BridgeMenuCalls() { Module.MainMenuView = &View; }

  // The items go in as JSON text, not as a nested array; passing an array gets no reply (see
  // ArgumentsOfTheWrongTypeGetNoReply).
  json SetItems(const json& menu) { return Result(kSetItems, {{"items", menu.dump()}}); }

  TFakeMainMenuView View;
};

const json kFileMenu = json::parse(R"([{"id": 10, "caption": "&File", "items": [
  {"id": 1, "caption": "&Open"}, {"id": 0, "caption": "-"}, {"id": 2, "caption": "E&xit"}]}])");

TEST_F(BridgeMenuCalls, TheDescriptionBuildsTheTreeTheBarShows) {
  EXPECT_EQ(SetItems(kFileMenu), true);
  EXPECT_EQ(Describe(View.Entries), "&File#10[&Open#1*,-#0*,E&xit#2*]");

  // Identifiers and captions are read as text; an identifier that is not a whole number is 0,
  // and an empty "items" array gives an entry that is neither a leaf nor a submenu.
  EXPECT_EQ(SetItems(json::parse(R"([{"id": "7", "caption": 5}, {"id": "x", "caption": true},
                                     {"id": 1.5, "caption": null, "items": []}, {"id": "$10", "caption": "H"}])")),
            true);
  // "$10" is read as hexadecimal 16, 1.5 and "x" fall back to 0, and a null caption prints as
  // empty.
  EXPECT_EQ(Describe(View.Entries), "5#7*,true#0*,#0[],H#16*");
}

TEST_F(BridgeMenuCalls, AnEmptyListAttachesAnEmptyBar) {
  // There is no render before the first call, so the count shows that an empty list still attaches
  // a bar.
  EXPECT_EQ(View.RenderCount, 0);
  EXPECT_EQ(SetItems(json::array()), true);
  EXPECT_EQ(View.RenderCount, 1);
  EXPECT_TRUE(View.Entries.empty());

  SetItems(kFileMenu);
  // An empty list sent after a full one clears the bar.
  EXPECT_EQ(SetItems(json::array()), true);
  EXPECT_TRUE(View.Entries.empty());
}

TEST_F(BridgeMenuCalls, FailuresReplyTheirTextAndLeaveTheBarEmpty) {
  json deep = {{"id", 1}, {"caption", "deep"}};
  // 65 levels of nesting, more than the builder accepts, so the last set-items case fails as wrong
  // item JSON.
  for (int level = 0; level < 64; ++level) deep = {{"id", 1}, {"caption", "deep"}, {"items", json::array({deep})}};

  struct TCase {
    int FuncID;
    json Data;
    const char* Text;
  };
  // Setting items fails on missing or empty text, text that is not a JSON array, or items lacking
  // id or caption or with a non-array items field. Updating fails on missing, empty, non-numeric,
  // negative or fractional ids, and on any update while the bar is empty.
  const TCase cases[] = {
      {kSetItems, json::object(), "Missing menu items"},
      {kSetItems, {{"items", ""}}, "Missing menu items"},
      {kSetItems, {{"items", "{}"}}, "Wrong menu items JSON"},
      {kSetItems, {{"items", "not json"}}, "Wrong menu items JSON"},
      {kSetItems, {{"items", R"([{"id": 1}])"}}, "Wrong menu item JSON"},
      {kSetItems, {{"items", R"([{"caption": "A"}])"}}, "Wrong menu item JSON"},
      {kSetItems, {{"items", R"([{"id": 1, "caption": {}}])"}}, "Wrong menu item JSON"},
      {kSetItems, {{"items", R"([{"id": 1, "caption": "A", "items": null}])"}}, "Wrong menu item JSON"},
      // Entries built before the fault go too, and the rest is not built: one reply only.
      {kSetItems,
       {{"items", R"([{"id": 1, "caption": "A"}, {"id": 2}, {"id": 3, "caption": "C"}])"}},
       "Wrong menu item JSON"},
      {kSetItems,
       {{"items", R"([{"id": 1, "caption": "A", "items": [{"id": 2, "items": 3}]}])"}},
       "Wrong menu item JSON"},
      {kSetItems, {{"items", json::array({deep}).dump()}}, "Wrong menu item JSON"},
      {kUpdateItem, json::object(), "Missing item ID"},
      {kUpdateItem, {{"id", ""}, {"caption", "x"}}, "Missing item ID"},
      {kUpdateItem, {{"id", "two"}}, "Wrong item ID"},
      {kUpdateItem, {{"id", -1}}, "Wrong item ID"},
      {kUpdateItem, {{"id", 1.5}}, "Wrong item ID"},
      {kUpdateItem, {{"id", 1}, {"caption", "x"}}, "No menu items"},
  };
  for (const TCase& c : cases) {
    // Failure returns the posted error text. The bar stays empty after every case, since the
    // update cases also run against an empty bar.
    EXPECT_EQ(Failure(c.FuncID, c.Data), c.Text) << c.Data.dump();
    EXPECT_TRUE(View.Entries.empty()) << c.Data.dump();
  }
  EXPECT_GT(View.RenderCount, 0);  // attached by the first JSON failure
}

TEST_F(BridgeMenuCalls, ArgumentsOfTheWrongTypeGetNoReply) {
  // Unlike the failure cases, these type errors post nothing at all: items given as an array or
  // object instead of text, an item that is not an object, a sub-item that is a string, and an
  // image that is an object.
  const json cases[] = {
      {{"items", kFileMenu}},
      {{"items", json::object()}},
      {{"items", "[1]"}},
      {{"items", R"([{"id": 1, "caption": "A", "items": ["B"]}])"}},
      {{"items", R"([{"id": 1, "caption": "A", "image": {}}])"}},
  };
  for (const json& data : cases) {
    Browser.Posted.clear();
    Call(kSetItems, data);
    EXPECT_TRUE(Browser.Posted.empty()) << data.dump();
  }
  // A valid bar is set first, so the update below can only fail on its caption type, not on an
  // empty bar.
  SetItems(kFileMenu);
  Browser.Posted.clear();
  Call(kUpdateItem, {{"id", 1}, {"caption", json::array()}});
  EXPECT_TRUE(Browser.Posted.empty());
}

TEST_F(BridgeMenuCalls, EnabledTakesBooleanWordsAndNumbers) {
  struct TCase {
    json Value;
    std::optional<bool> Enabled;  // nothing: no reply
  };
  // Words are read in any case, and numbers count as true when non-zero, with "0x10" read as a
  // number. An empty text builds as enabled, while "maybe" and 1.5 get no reply.
  const TCase cases[] = {
      {true, true}, {false, false}, {"FALSE", false}, {"True", true},          {"0", false},
      {5, true},    {"0x10", true}, {"", true},       {"maybe", std::nullopt}, {1.5, std::nullopt},
  };
  for (const TCase& c : cases) {
    Browser.Posted.clear();
    // First the value is used while building the bar.
    Call(kSetItems, {{"items", json::array({{{"id", 1}, {"caption", "A"}, {"enabled", c.Value}}}).dump()}});
    EXPECT_EQ(Browser.Posted.size(), c.Enabled ? 1u : 0u) << c.Value.dump();
    if (c.Enabled) {
      EXPECT_EQ(View.Entries.at(0).Enabled, *c.Enabled) << c.Value.dump();
    }

    // Then the same value is applied by an update to an entry that starts out disabled.
    SetItems(json::array({{{"id", 1}, {"caption", "A"}, {"enabled", false}}}));
    Browser.Posted.clear();
    Call(kUpdateItem, {{"id", 1}, {"enabled", c.Value}});
    EXPECT_EQ(Browser.Posted.size(), c.Enabled ? 1u : 0u) << c.Value.dump();
    // An empty text changes nothing here.
    if (c.Enabled) {
      const bool emptyText = c.Value.is_string() && c.Value.get<std::string>().empty();
      EXPECT_EQ(View.Entries.at(0).Enabled, emptyText ? false : *c.Enabled) << c.Value.dump();
    }
  }
}

TEST_F(BridgeMenuCalls, UpdateChangesTheFirstMatchInPreOrder) {
  // Id 7 appears three times: A1 inside A, A2 after it, and B at the top level. A pre-order walk
  // reaches A1 first.
  SetItems(json::parse(R"([{"id": 5, "caption": "A", "items": [{"id": 7, "caption": "A1"}, {"id": 7, "caption": "A2"}]},
                           {"id": 7, "caption": "B"}])"));
  EXPECT_EQ(Result(kUpdateItem, {{"id", 7}, {"caption", "Renamed"}, {"enabled", false}}), true);
  EXPECT_EQ(Describe(View.Entries), "A#5[Renamed#7!*,A2#7*],B#7*");
  EXPECT_EQ(Result(kUpdateItem, {{"id", "5"}, {"caption", "Top"}}), true);
  EXPECT_EQ(Describe(View.Entries), "Top#5[Renamed#7!*,A2#7*],B#7*");

  // An id that matches no entry still replies true and changes nothing.
  EXPECT_EQ(Result(kUpdateItem, {{"id", 99}, {"caption", "x"}}), true);
  // The empty caption leaves Renamed as it is, while the enabled text turns the entry back on.
  EXPECT_EQ(Result(kUpdateItem, {{"id", 7}, {"caption", ""}, {"enabled", "true"}}), true);
  EXPECT_EQ(Describe(View.Entries), "Top#5[Renamed#7*,A2#7*],B#7*");
}

TEST_F(BridgeMenuCalls, ImagesComeFromTheArchiveTheExeFolderOrThePathItself) {
  // The same relative names exist on disk under the exe folder; app/logo.png there must lose to
  // the archive's copy.
  WriteFileBytes(Module.AppDirPath + "icons/b.png", "exe-folder");
  WriteFileBytes(Module.AppDirPath + "app/logo.png", "shadowed by the archive");
  const std::string absolute = Files.Root + "/elsewhere/c.png";
  WriteFileBytes(absolute, "absolute");

  SetItems(json::array({{{"id", 1}, {"caption", "A"}, {"image", "app/logo.png"}},
                        {{"id", 2}, {"caption", "B"}, {"image", "icons/b.png"}},
                        {{"id", 3}, {"caption", "C"}, {"image", absolute}},
                        // The archive is searched by the name as given, without the DirName folder.
                        {{"id", 4}, {"caption", "D"}, {"image", "logo.png"}}}));
  // Images are named MainMenuImg plus a running number in loading order. D gets none, because
  // logo.png is neither in the archive under that name nor written beside the exe.
  EXPECT_EQ(Describe(View.Entries), "A#1(MainMenuImg0)*,B#2(MainMenuImg1)*,C#3(MainMenuImg2)*,D#4*");
  // ImageIndex is the entry's position in View.Images, or -1 when it has no image.
  EXPECT_EQ(View.Entries.at(2).ImageIndex, 2);
  EXPECT_EQ(View.Entries.at(3).ImageIndex, -1);
  ASSERT_EQ(View.Images.size(), 3u);
  EXPECT_EQ(View.Images[0].Name, "MainMenuImg0");
  EXPECT_EQ(View.Images[0].Bytes, std::string("\x89PNG\0\x01", 6));
  EXPECT_EQ(View.Images[1].Bytes, "exe-folder");
  EXPECT_EQ(View.Images[2].Name, "MainMenuImg2");
  EXPECT_EQ(View.Images[2].Bytes, "absolute");

  // A new image takes the place of the entry's old one, however often it changes; an unreadable
  // one keeps the entry's image, and an entry without one gets the next name.
  for (int round = 0; round < 3; ++round) Result(kUpdateItem, {{"id", 1}, {"image", "icons/b.png"}});
  Result(kUpdateItem, {{"id", 2}, {"image", "nowhere.png"}});
  Result(kUpdateItem, {{"id", 4}, {"image", "app/logo.png"}});
  EXPECT_EQ(Describe(View.Entries), "A#1(MainMenuImg0)*,B#2(MainMenuImg1)*,C#3(MainMenuImg2)*,D#4(MainMenuImg3)*");
  ASSERT_EQ(View.Images.size(), 4u);
  // Three updates of entry 1 replaced image 0 each time rather than adding three images.
  EXPECT_EQ(View.Images[0].Bytes, "exe-folder");
  EXPECT_EQ(View.Images[1].Bytes, "exe-folder");
  // D's new image takes the next number, MainMenuImg3, and does not reuse an existing one.
  EXPECT_EQ(View.Images[3].Bytes, std::string("\x89PNG\0\x01", 6));

  // A new item list drops every earlier image, and numbering starts again at 0.
  SetItems(json::array({{{"id", 1}, {"caption", "A"}, {"image", "icons/b.png"}}}));
  EXPECT_EQ(Describe(View.Entries), "A#1(MainMenuImg0)*");
  ASSERT_EQ(View.Images.size(), 1u);
  EXPECT_EQ(View.Images[0].Bytes, "exe-folder");
}

TEST_F(BridgeMenuCalls, SourcesLargerThanAnyIconGiveNoImage) {
  // Exactly kMaxMenuImageSize bytes is allowed and one more byte is refused, in the archive and on
  // disk alike.
  const std::string atLimit(kMaxMenuImageSize, 'a');
  TTestArchive archive({{"app/limit.png", atLimit}, {"app/over.png", atLimit + "b"}});
  Module.ExeZip = &archive.Archive;
  const std::string overOnDisk = Module.AppDirPath + "over-disk.png";
  WriteFileBytes(overOnDisk, "");
  fs::resize_file(overOnDisk, kMaxMenuImageSize + 1);
  const std::string absolute = Files.Root + "/elsewhere/over.png";
  WriteFileBytes(absolute, "");
  // 1 GiB, set by resizing, far over the limit for an absolute path.
  fs::resize_file(absolute, std::uintmax_t{1} << 30);

  SetItems(json::array({{{"id", 1}, {"caption", "A"}, {"image", "app/limit.png"}},
                        {{"id", 2}, {"caption", "B"}, {"image", "app/over.png"}},
                        {{"id", 3}, {"caption", "C"}, {"image", "over-disk.png"}},
                        {{"id", 4}, {"caption", "D"}, {"image", absolute}}}));
  // Only A gets an image; the other entries are built without one instead of failing the call.
  EXPECT_EQ(Describe(View.Entries), "A#1(MainMenuImg0)*,B#2*,C#3*,D#4*");
  ASSERT_EQ(View.Images.size(), 1u);
  EXPECT_EQ(View.Images[0].Bytes.size(), kMaxMenuImageSize);

  // Too large is like unreadable: the entry keeps the image it has.
  EXPECT_EQ(Result(kUpdateItem, {{"id", 1}, {"image", "app/over.png"}}), true);
  EXPECT_EQ(View.Images[0].Bytes.size(), kMaxMenuImageSize);
}

TEST_F(BridgeMenuCalls, AMenuThatFailsToBuildKeepsNoImages) {
  // B fails because its items field is a number, after A has already loaded an image.
  const json broken = json::parse(R"([{"id": 1, "caption": "A", "image": "app/logo.png"},
                                      {"id": 2, "caption": "B", "image": "app/logo.png", "items": 5}])");
  EXPECT_EQ(Failure(kSetItems, {{"items", broken.dump()}}), "Wrong menu item JSON");
  EXPECT_TRUE(View.Entries.empty());
  // The image loaded for A is dropped along with the entries.
  EXPECT_TRUE(View.Images.empty());
}

TEST_F(BridgeMenuCalls, AClickRunsThePageEvent) {
  SetItems(kFileMenu);
  ASSERT_TRUE(View.OnClick);
  // The clicked identifier goes into the script as the number given, a negative one included.
  View.OnClick(2);
  View.OnClick(-7);
  EXPECT_EQ(Browser.Scripts,
            (std::vector<std::string>{"vlr.events.onMainMenuItemClick(2);", "vlr.events.onMainMenuItemClick(-7);"}));
}

}  // namespace
}  // namespace velarin::bridgetest
