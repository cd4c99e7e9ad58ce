/*
 * Checks how the bridge answers shell and system calls from the page. Each call goes in by its
 * numeric function ID with a JSON data object. The fixture's shell records every request it
 * receives as one text line, and it can be told to refuse with a reason. Each test reads back
 * either the reply value or the failure text. Required fields are validated before the shell is
 * touched, refusal reasons come back trimmed, and without the module's archive the system calls
 * only show a message.
 */
#include "BridgeFakes.h"

namespace velarin::bridgetest {
namespace {

using BridgeShellCalls = TBridgeTest;

// An absent field and an empty string both count as missing, and 70003 needs a command even when a
// working folder is given.
TEST_F(BridgeShellCalls, RequiredTextsAreCheckedBeforeTheShellIsAsked) {
  EXPECT_EQ(Failure(70001), "Missing filePath");
  EXPECT_EQ(Failure(70002, {{"filePath", ""}}), "Missing filePath");
  EXPECT_EQ(Failure(70003, {{"workingDir", "/tmp"}}), "Missing command");
  // No request reached the shell, so validation runs before any shell call is made.
  EXPECT_TRUE(Shell.Calls.empty());
}

TEST_F(BridgeShellCalls, ExecuteAndExploreReplyTrueOrTheTrimmedReason) {
  EXPECT_EQ(Result(70001, {{"filePath", "/opt/app/run"}, {"arguments", "-x \"a b\""}}), true);
  EXPECT_EQ(Result(70002, {{"filePath", "/home/ann/My Files/a.txt"}}), true);
  EXPECT_EQ(Result(70001, {{"filePath", "https://example.org/"}}), true);
  // Each request is recorded as verb, path, a bar, then the arguments. An absent arguments field
  // shows up as an empty tail, and URLs and paths with spaces pass through unchanged.
  EXPECT_EQ(Shell.Calls, (std::vector<std::string>{"exec /opt/app/run | -x \"a b\"", "explore /home/ann/My Files/a.txt",
                                                   "exec https://example.org/ | "}));

  // From here the shell refuses, and the reply carries its reason instead of true.
  Shell.Accept = false;
  Shell.Reason = "No such file or directory. \r\n";
  // Trailing spaces, line breaks and dots are cut: "No such file or directory. \r\n" becomes "No
  // such file or directory".
  EXPECT_EQ(Failure(70001, {{"filePath", "/missing"}}), "No such file or directory");
  // Only the trailing run of dots goes, so the dot inside "1.2" stays.
  Shell.Reason = "Version 1.2 not supported...";
  EXPECT_EQ(Failure(70002, {{"filePath", "/missing"}}), "Version 1.2 not supported");
}

// Only JSON true and the exact lowercase text "true" show the window. "TRUE", false and an absent
// field all leave it hidden, which makes the text comparison case-sensitive.
TEST_F(BridgeShellCalls, CommandShowsTheWindowOnlyForExactlyTrue) {
  const std::pair<json, std::string> cases[] = {
      {true, "shown"}, {"true", "shown"}, {"TRUE", "hidden"}, {false, "hidden"}, {json(), "hidden"}};
  for (const auto& [showWindow, shown] : cases) {
    Shell.Calls.clear();
    json data = {{"command", "ls"}, {"workingDir", "/srv"}};
    // The null entry stands for a request without a showWindow field at all, not for a JSON null
    // value.
    if (!showWindow.is_null()) data["showWindow"] = showWindow;
    Result(70003, data);
    // The dumped value labels the failing case in the test output.
    EXPECT_EQ(Shell.Calls, std::vector<std::string>{"command ls | /srv | " + shown}) << showWindow.dump();
  }
}

TEST_F(BridgeShellCalls, CommandOutputAndWindowTitlesRoundTrip) {
  // The output mixes quotes, backslashes, CR/LF, a tab, a control byte and non-ASCII text, and it
  // must come back byte for byte.
  Shell.Output = "say \"hi\"\r\nC:\\dir\\ \t\x01 é\n";
  EXPECT_EQ(Result(70003, {{"command", "x"}}), Shell.Output);
  Shell.Output.clear();
  EXPECT_EQ(Result(70003, {{"command", "x"}}), "");

  // With no window captions the reply is an empty array, and the posted message carries it as
  // "[]".
  EXPECT_EQ(Result(70004), json::array());
  EXPECT_NE(Browser.Posted.back().find("[]"), std::string::npos);
  // Padding, quotes, backslashes and duplicates are all kept in their original order.
  Shell.Captions = {"  padded  ", "quote \" and \\", "padded", "  padded  "};
  EXPECT_EQ(Result(70004), json(Shell.Captions));
}

// Each of the three system calls is passed to the shell as its own exit code, recorded in call
// order.
TEST_F(BridgeShellCalls, SystemCallsPassTheirCodesAndReplyTheOutcome) {
  EXPECT_EQ(Result(11001), true);
  EXPECT_EQ(Result(11002), true);
  EXPECT_EQ(Result(11003), true);
  EXPECT_EQ(Shell.Calls, (std::vector<std::string>{"exit 4", "exit 6", "exit 5"}));

  Shell.Accept = false;
  Shell.Reason = "Interactive authentication required.";
  EXPECT_EQ(Failure(11002), "Interactive authentication required");
}

// Without the archive, each call only shows its message: no reply is posted and the shell is never
// asked.
TEST_F(BridgeShellCalls, SystemCallsWithoutArchiveOnlyShowTheirMessage) {
  Module.ExeZip = nullptr;
  for (const int funcID : {11001, 11002, 11003}) Call(funcID);
  EXPECT_EQ(Desktop.Messages, (std::vector<std::string>{"Calls to vlr.system.logoff() works only at runtime.",
                                                        "Calls to vlr.system.reboot() works only at runtime.",
                                                        "Calls to vlr.system.shutdown() works only at runtime."}));
  EXPECT_TRUE(Browser.Posted.empty());
  EXPECT_TRUE(Shell.Calls.empty());
}

}  // namespace
}  // namespace velarin::bridgetest
