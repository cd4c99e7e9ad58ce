/*
 * Tests how the module handles a posted message as a whole. It parses the message, checks id, uuid
 * and data, picks a handler, and posts one reply envelope, or writes one line to standard error
 * for a malformed message. Further tests cover the twelve runtime-only calls when ExeZip is null,
 * dialog calls made while a dialog is open, and calls made with the window, settings or browser
 * services set to null.
 */
#include "BridgeFakes.h"

#include <algorithm>

namespace velarin::bridgetest {
namespace {

using BridgeDispatch = TBridgeTest;

// 10001 answers "2022.7", and the envelope text is compared byte for byte.
TEST_F(BridgeDispatch, HelloRepliesWithTheExactEnvelope) {
  Call(10001, json::object(), "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
  ASSERT_EQ(Browser.Posted.size(), 1u);
  EXPECT_EQ(Browser.Posted[0],
            R"({"uuid": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "success": true, "result": "2022.7"})");
}

// The text "10002" is accepted because it reads as an integer. Unknown, zero, non-numeric,
// fractional, null and boolean ids are dropped with no reply and nothing on standard error. An
// object id, in the next test, is treated as malformed instead.
TEST_F(BridgeDispatch, IdIsReadByTheIntegerRuleAndUnknownOrNonIntegerIdsAreIgnored) {
  Post(R"({"id": "10002", "uuid": "s", "data": {}})");
  ASSERT_EQ(Browser.Posted.size(), 1u);
  EXPECT_EQ(Browser.Posted[0], R"({"uuid": "s", "success": true, "result": true})");

  Browser.Posted.clear();
  for (const char* id : {"99999", "0", "\"abc\"", "\"\"", "null", "10002.5", "true"}) {
    testing::internal::CaptureStderr();
    Post(std::string(R"({"id": )") + id + R"(, "uuid": "u", "data": {}})");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << id;  // silently
  }
  EXPECT_TRUE(Browser.Posted.empty());
}

// Each message breaks one rule: it is not an object, lacks id, uuid or data, gives one of them the
// wrong type, or passes a handler an argument of the wrong type. Each yields exactly one stderr
// line with the fixed prefix and no reply. The unchanged title shows the bad-argument handler had
// no effect.
TEST_F(BridgeDispatch, MalformedMessagesGetNoReplyAndOneLineOnStandardError) {
  for (const char* message : {
           "not json",
           R"("a string")",
           "[1,2]",
           "42",
           R"({"uuid": "u", "data": {}})",
           R"({"id": 10001, "data": {}})",
           R"({"id": 10001, "uuid": "u"})",
           R"({"id": 10001, "uuid": "u", "data": []})",
           R"({"id": 10001, "uuid": "u", "data": "x"})",
           R"({"id": {}, "uuid": "u", "data": {}})",
           R"({"id": 10001, "uuid": ["u"], "data": {}})",
           // an argument of the wrong type inside a handler
           R"({"id": 60006, "uuid": "u", "data": {"title": {"a": 1}}})",
       }) {
    testing::internal::CaptureStderr();
    Post(message);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.starts_with("velarin: bridge call ignored: ")) << message << " -> " << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << message;
  }
  EXPECT_TRUE(Browser.Posted.empty());
  EXPECT_EQ(Window.Title, "");
}

// A numeric uuid is answered as the text "7". A uuid containing a quote, backslash or newline gets
// a stderr line and no reply, because it would be copied raw into the envelope.
TEST_F(BridgeDispatch, UuidIsCopiedUnchangedButNeverBreaksTheReplyJson) {
  Post(R"({"id": 10002, "uuid": 7, "data": {}})");
  ASSERT_EQ(Browser.Posted.size(), 1u);
  EXPECT_EQ(Reply()["uuid"], "7");

  Browser.Posted.clear();
  for (const char* uuid : {R"(a\"b)", R"(a\\b)", R"(a\nb)"}) {
    testing::internal::CaptureStderr();
    Post(std::string(R"({"id": 10002, "uuid": ")") + uuid + R"(", "data": {}})");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "") << uuid;
  }
  EXPECT_TRUE(Browser.Posted.empty());
}

TEST_F(BridgeDispatch, LoneSurrogatesInTheUuidOrTheArgumentsGetTheirReply) {
  Post(R"({"id": 10001, "uuid": "a\ud83d", "data": {"x": "\ud83d"}})");
  ASSERT_EQ(Browser.Posted.size(), 1u);
  EXPECT_EQ(Browser.Posted[0], R"({"uuid": "a\uD83D", "success": true, "result": "2022.7"})");

  Browser.Posted.clear();
  Post(R"({"id": 60006, "uuid": "\udc00", "data": {"title": "x\udc00y"}})");
  Post(R"({"id": 60005, "uuid": "\udc00", "data": {}})");
  EXPECT_EQ(Browser.Posted, (std::vector<std::string>{R"({"uuid": "\uDC00", "success": true, "result": true})",
                                                      R"({"uuid": "\uDC00", "success": true, "result": "x\uFFFDy"})"}));
}

// Quotes, a backslash, a slash, a newline and a multibyte character in a title all survive setting
// with 60006 and reading back with 60005.
TEST_F(BridgeDispatch, TextResultsReachThePageUnchangedAfterParsing) {
  const std::string title = "say \"hi\" \\ back/slash\nnew line \xE2\x82\xAC";
  EXPECT_EQ(Result(60006, {{"title", title}}), true);
  EXPECT_EQ(Window.Title, title);
  EXPECT_EQ(Result(60005), title);
}

// With ExeZip null, these twelve calls only show a desktop message naming their script function.
// They post no reply, perform no window action and extract no file, while other calls still reply,
// 10002 with false.
TEST_F(BridgeDispatch, WithoutArchiveTwelveCallsOnlyShowTheirMessage) {
  Module.ExeZip = nullptr;
  const std::pair<int, const char*> cases[] = {
      {11001, "Calls to vlr.system.logoff() works only at runtime."},
      {11002, "Calls to vlr.system.reboot() works only at runtime."},
      {11003, "Calls to vlr.system.shutdown() works only at runtime."},
      {50003, "Calls to vlr.app.enterFullscreen() works only at runtime."},
      {50004, "Calls to vlr.app.exitFullscreen() works only at runtime."},
      {50005, "Calls to vlr.app.getArgs() works only at runtime."},
      {30004, "Calls to vlr.app.extractFile() works only at runtime."},
      {12001, "Calls to vlr.mainMenu.setItems() works only at runtime."},
      {12002, "Calls to vlr.mainMenu.updateItem() works only at runtime."},
      {80001, "Calls to vlr.themes.getTheme() works only at runtime."},
      {80002, "Calls to vlr.themes.getThemes() works only at runtime."},
      {80003, "Calls to vlr.themes.setTheme() works only at runtime."},
  };
  for (const auto& [id, message] : cases) {
    Desktop.Messages.clear();
    // One data object with both file arguments serves every case, so extractFile would have what
    // it needs if it ran.
    Call(id, {{"sourceFile", "/data/a.txt"}, {"targetFile", Files.Root + "/out.txt"}});
    EXPECT_EQ(Desktop.Messages, std::vector<std::string>{message}) << id;
  }
  EXPECT_TRUE(Browser.Posted.empty());
  EXPECT_EQ(Window.Log, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Files.Root + "/out.txt"));

  EXPECT_EQ(Result(10002), false);
  EXPECT_EQ(Result(40006), Module.AppDirPath);  // the other calls still work
}

// The JSON string "vlr-webbrowser-clicked" moves the focus only when ExeZip is null, and then
// silently. With an archive it takes the malformed path, and its stderr line is captured and
// discarded.
TEST_F(BridgeDispatch, ClickedStringMovesTheFocusOnlyWithoutArchive) {
  const std::string clicked = json("vlr-webbrowser-clicked").dump();
  testing::internal::CaptureStderr();
  Post(clicked);  // at runtime it is just a message that is not an object
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Browser.FocusCount, 0);

  Module.ExeZip = nullptr;
  testing::internal::CaptureStderr();
  Post(clicked);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Browser.FocusCount, 1);
  EXPECT_TRUE(Browser.Posted.empty());
}

// Inside the open dialog's WhileOpen hook, a save call and a second open call are handled. The
// save answers at once, and the nested open answers empty without showing a dialog. The first open
// answers last, so replies are posted in the order the calls finish.
TEST_F(BridgeDispatch, SecondDialogCallHandledWhileTheFirstIsOpenResolvesIndependently) {
  OpenDialog->Answers = {"/home/ann/first.txt"};
  SaveDialog->Answers = {"/home/ann/second.txt"};
  OpenDialog->WhileOpen = [this] {
    Call(20002, {{"title", "Second"}}, "second");
    Call(20001, {{"title", "Nested open"}}, "nested");  // the open dialog cannot serve it
  };
  Call(20001, {{"title", "First"}}, "first");

  ASSERT_EQ(Browser.Posted.size(), 3u);
  const json second = json::parse(Browser.Posted[0]);
  const json nested = json::parse(Browser.Posted[1]);
  const json first = json::parse(Browser.Posted[2]);
  EXPECT_EQ(second, json::parse(R"({"uuid": "second", "success": true, "result": "/home/ann/second.txt"})"));
  EXPECT_EQ(nested, json::parse(R"({"uuid": "nested", "success": true, "result": ""})"));
  EXPECT_EQ(first, json::parse(R"({"uuid": "first", "success": true, "result": "/home/ann/first.txt"})"));
  ASSERT_EQ(OpenDialog->Shown.size(), 1u);
  EXPECT_EQ(OpenDialog->Shown[0].Title, "First");

  // Once the first dialog has closed, the open dialog serves calls again, and with no answers left
  // it reports a cancel as empty text.
  OpenDialog->WhileOpen = nullptr;
  EXPECT_EQ(Result(20001), "");  // usable again once closed; no answer left means cancelled
  EXPECT_EQ(OpenDialog->Shown.size(), 2u);
}

// CancelDialogs reaches both dialogs, once each.
TEST_F(BridgeDispatch, CancelDialogsCancelsBoth) {
  Module.CancelDialogs();
  EXPECT_EQ(OpenDialog->CancelCount, 1);
  EXPECT_EQ(SaveDialog->CancelCount, 1);
}

// With MainForm and ProjectINI null, the window calls still reply with defaults and extractFile
// fails with "File not found". With BrowserForm also null there is nowhere to post a reply, so
// these calls only have to return.
TEST_F(BridgeDispatch, MissingServicesSkipTheActionButCallsStillReply) {
  Module.MainForm = nullptr;
  Module.ProjectINI = nullptr;
  EXPECT_EQ(Result(50003), true);
  EXPECT_EQ(Result(50004), true);
  EXPECT_EQ(Result(60001), "normal");
  EXPECT_EQ(Result(60003), "normal");
  EXPECT_EQ(Result(60005), "");
  EXPECT_EQ(Result(60004, {{"state", "maximized"}}), true);
  EXPECT_EQ(Failure(30004, {{"sourceFile", "/data/a.txt"}, {"targetFile", Files.Root + "/a.txt"}}), "File not found");

  Module.BrowserForm = nullptr;
  Call(60008, {{"factor", "2"}});
  Call(60007);
  Call(10001);
}

}  // namespace
}  // namespace velarin::bridgetest
