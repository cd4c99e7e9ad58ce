/*
 * Tests the window-related bridge calls through the TBridgeTest fixture, which posts each call to
 * the module as a JSON message and reads back the single reply. The fake main window appends one
 * entry to Window.Log for each change it receives, so a test can check both the replies and the
 * order of the window actions behind them.
 */
#include "BridgeFakes.h"

namespace velarin::bridgetest {
namespace {

using BridgeAppCalls = TBridgeTest;

// The fake window logs a state change as "state" followed by the enum's integer value, so the
// expected entries are built the same way from the enum.
const std::string kState0 = "state " + std::to_string(static_cast<int>(TWindowState::Normal));
const std::string kStateMax = "state " + std::to_string(static_cast<int>(TWindowState::Maximized));

// Entering twice logs its actions only once, and so does exiting twice; 50002 reports whether
// fullscreen is on. Entry sets border 0 and then maximizes. Exit restores the normal state and
// then border 3, which is WindowBorder from the fixture's settings.
TEST_F(BridgeAppCalls, FullscreenPairIsIdempotentAndRestoresTheConfiguredBorder) {
  EXPECT_EQ(Result(50003), true);
  EXPECT_EQ(Result(50003), true);
  EXPECT_EQ(Result(50002), true);
  EXPECT_EQ(Result(50004), true);
  EXPECT_EQ(Result(50004), true);
  EXPECT_EQ(Result(50002), false);
  EXPECT_EQ(Window.Log,
            (std::vector<std::string>{"border 0", kStateMax, "fullscreen", "windowed", kState0, "border 3"}));
}

// Exit reads WindowBorder from the settings at exit time, so a window that entered fullscreen
// elsewhere still gets a border: 1 gives bsSingle, and a missing key gives bsSizeable.
TEST_F(BridgeAppCalls, ExitFullscreenReadsTheBorderAgainAndDefaultsToSizeable) {
  Module.InFullscreen = true;  // started in fullscreen by the main window
  Settings = TProjectIni::FromText("[App]\nWindowBorder=1\n");
  EXPECT_EQ(Result(50004), true);
  EXPECT_EQ(Window.Border, bsSingle);

  Module.InFullscreen = true;
  Settings = TProjectIni::FromText("[App]\n");
  EXPECT_EQ(Result(50004), true);
  EXPECT_EQ(Window.Border, bsSizeable);
}

// The executable path is always the first element. Arguments with spaces or quotes arrive
// unchanged as separate array elements.
TEST_F(BridgeAppCalls, GetArgsListsTheExecutableThenItsArguments) {
  EXPECT_EQ(Result(50005), json::array({Module.ExePath}));
  Module.Arguments = {"--x", "two words", "q\"uote"};
  EXPECT_EQ(Result(50005), json::array({Module.ExePath, "--x", "two words", "q\"uote"}));
}

// 50001 posts no reply, whether or not the callback is set. The callback receives the module
// itself.
TEST_F(BridgeAppCalls, CloseRunsTheCallbackAndNeverReplies) {
  Call(50001);  // unset: nothing happens
  const TBrowserExternalModule* sender = nullptr;
  Module.OnAppCloseRequest = [&sender](TBrowserExternalModule& module) { sender = &module; };
  Call(50001);
  EXPECT_EQ(sender, &Module);
  EXPECT_TRUE(Browser.Posted.empty());
}

// Only the exact lowercase text "ontop" makes the window stay on top. "ONTOP" or a missing style
// both give an ordinary window.
TEST_F(BridgeAppCalls, StyleAndStateCompareTheirTextsExactly) {
  EXPECT_EQ(Result(60002, {{"style", "ontop"}}), true);
  EXPECT_TRUE(Window.OnTop);
  EXPECT_EQ(Result(60001), "ontop");
  EXPECT_EQ(Result(60002, {{"style", "ONTOP"}}), true);
  EXPECT_FALSE(Window.OnTop);
  EXPECT_EQ(Result(60001), "normal");
  Window.OnTop = true;
  EXPECT_EQ(Result(60002), true);  // missing style: an ordinary window
  EXPECT_FALSE(Window.OnTop);

  // The pairs are applied in order, and unrecognised text leaves the previous state. "Maximized"
  // after "minimized" stays Minimized, and "" after "maximized" stays Maximized.
  const std::pair<const char*, TWindowState> states[] = {
      {"minimized", TWindowState::Minimized}, {"Maximized", TWindowState::Minimized},
      {"maximized", TWindowState::Maximized}, {"", TWindowState::Maximized},
      {"normal", TWindowState::Normal},
  };
  for (const auto& [text, expected] : states) {
    EXPECT_EQ(Result(60004, {{"state", text}}), true) << text;
    EXPECT_EQ(Window.State, expected) << text;
  }
  Window.State = TWindowState::Maximized;
  EXPECT_EQ(Result(60003), "maximized");
  Window.State = TWindowState::Minimized;
  EXPECT_EQ(Result(60003), "minimized");
}

// While fullscreen, setting the state to normal changes only the state. The border stays bsNone
// and 50002 still reports fullscreen.
TEST_F(BridgeAppCalls, SetStateNormalInFullscreenKeepsTheFlagAndTheBorder) {
  Result(50003);
  EXPECT_EQ(Result(60004, {{"state", "normal"}}), true);
  EXPECT_EQ(Window.State, TWindowState::Normal);
  EXPECT_EQ(Window.Border, bsNone);
  EXPECT_EQ(Result(50002), true);
}

// 60007 formats the zoom with the desktop's decimal separator, which may be several bytes. 60008
// accepts a number, or text that uses a point with surrounding spaces and a plus sign allowed.
// Text that does not parse, or a missing factor, answers false and resets the zoom to 1.0.
TEST_F(BridgeAppCalls, ZoomIsWrittenWithTheRegionalSeparatorAndReadWithAPointOnly) {
  EXPECT_EQ(Result(60007), "1");
  EXPECT_EQ(Result(60008, {{"factor", 1.5}}), true);
  EXPECT_EQ(Browser.Zoom, 1.5);
  EXPECT_EQ(Result(60007), "1.5");
  Desktop.Separator = ",";
  EXPECT_EQ(Result(60007), "1,5");
  Desktop.Separator = "\u066B";  // the Arabic decimal separator of a Persian locale, two bytes
  EXPECT_EQ(Result(60007), "1\u066B5");

  EXPECT_EQ(Result(60008, {{"factor", "1,5"}}), false);
  EXPECT_EQ(Browser.Zoom, 1.0);
  EXPECT_EQ(Result(60008, {{"factor", " +2.25 "}}), true);
  EXPECT_EQ(Browser.Zoom, 2.25);
  EXPECT_EQ(Result(60008), false);  // missing factor
  EXPECT_EQ(Browser.Zoom, 1.0);
}

}  // namespace
}  // namespace velarin::bridgetest
