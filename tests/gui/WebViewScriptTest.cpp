// Scripts in the page, web messages both ways, script dialogs and new windows.

#include "GuiTestSupport.h"

#include <nlohmann/json.hpp>

#include <set>

namespace velarin::gui {
namespace {

using WebViewScriptTest = BrowserFixture;
using nlohmann::json;

TEST_F(WebViewScriptTest, ExecuteScriptGivesTheResultAsJson) {
  Serve("file:///index.html", "<title>x</title><body><p id='p'>text</p></body>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  struct TCase {
    std::string Script;
    HRESULT Result;
    json Value;
  };
  // Each case gives the script, the expected HRESULT and the parsed JSON value. undefined, a DOM
  // node, a thrown error and a syntax error all still yield valid JSON, namely null.
  const std::vector<TCase> cases = {
      {"1+1", S_OK, 2},
      {"({a: [1, 2], b: 'x', c: null})", S_OK, json{{"a", {1, 2}}, {"b", "x"}, {"c", nullptr}}},
      {"'quote \" and \\u00e9'", S_OK, "quote \" and \xC3\xA9"},
      {"undefined", S_OK, nullptr},
      {"document.getElementById('p')", S_OK, nullptr},  // a node cannot leave the page
      {"var kept = 5; kept * 2", S_OK, 10},
      {"kept", S_OK, 5},  // the same global scope from call to call
      {"throw new Error('boom')", E_FAIL, nullptr},
      {"this is not javascript", E_FAIL, nullptr},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Script);
    // Every case runs in the same page, so the global 'kept' declared in one case is read by the
    // next. The order of the cases matters.
    const TScriptResult outcome = Evaluate(test.Script);
    EXPECT_EQ(outcome.Result, test.Result);
    // Checked before parse, which would throw on malformed text.
    ASSERT_TRUE(json::accept(outcome.Json)) << outcome.Json;
    EXPECT_EQ(json::parse(outcome.Json), test.Value);
  }
}

TEST_F(WebViewScriptTest, DocumentScriptsRunBeforeThePageEvenWithPageScriptsOff) {
  // Runs in each new document before the page's own scripts, so the page already sees
  // window.fromHost.
  ASSERT_EQ(FWebView->AddScriptToExecuteOnDocumentCreated("window.fromHost = typeof window.chrome.webview;"), S_OK);
  Serve("file:///index.html", "<script>document.title = 'page saw ' + window.fromHost;</script>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // "object" shows that window.chrome.webview existed when the host's script ran.
  TitleBecomes("page saw object");

  ASSERT_EQ(FSettings->put_IsScriptEnabled(false), S_OK);
  bool enabled = true;
  ASSERT_EQ(FSettings->get_IsScriptEnabled(enabled), S_OK);
  EXPECT_FALSE(enabled);
  Serve("file:///quiet.html", "<title>Quiet</title><script>document.title = 'ran';</script>");
  ASSERT_TRUE(NavigateAndWait("file:///quiet.html"));
  // The page's own script did not run, so the title is still the one from the markup.
  EXPECT_EQ(Evaluate("document.title").Json, "\"Quiet\"");
  // The host's document script still ran in the new page, and Evaluate still works with page
  // scripts off.
  EXPECT_EQ(Evaluate("window.fromHost").Json, "\"object\"");
}

TEST_F(WebViewScriptTest, WebMessagesTravelBothWays) {
  Serve("file:///index.html",
        "<script>"
        "const webview = window.chrome.webview;"
        "webview.addEventListener('message', e => webview.postMessage({echo: e.data}));"
        "webview.postMessage({hello: 'world', n: 1});"
        "</script>");
  std::vector<json> received;
  std::vector<std::string> strings, sources;
  TScopedHandler<IWebMessageReceivedEventArgs> messages(FWebView->WebMessageReceived(), [&](auto& args) {
    std::string text, source;
    std::string_view jsonText;
    ASSERT_EQ(args.get_WebMessageAsJson(jsonText), S_OK);
    received.push_back(json::parse(jsonText));
    args.get_Source(source);
    sources.push_back(source);
    // TryGetWebMessageAsString fails for a non-string message, and the placeholder records that.
    strings.push_back(args.TryGetWebMessageAsString(text) == S_OK ? text : "<not a string>");
  });
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // The first message is the one the page posts as it loads.
  ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], (json{{"hello", "world"}, {"n", 1}}));
  EXPECT_EQ(strings[0], "<not a string>");
  EXPECT_EQ(sources[0], "file:///index.html");

  // Texts that would break a script built carelessly arrive unchanged.
  const json reply = {{"uuid", "1-2"}, {"success", true}, {"result", "</script>\"'\\\n\xE2\x80\xA8 ok"}};
  ASSERT_EQ(FWebView->PostWebMessageAsJson(reply.dump()), S_OK);
  ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
  // The page echoes the message's data back wrapped as {echo: ...}.
  EXPECT_EQ(received[1], (json{{"echo", reply}}));

  // Arrives on the page as a plain string and is echoed back as such.
  ASSERT_EQ(FWebView->PostWebMessageAsString("plain \"text\""), S_OK);
  ASSERT_TRUE(RunUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(received[2], (json{{"echo", "plain \"text\""}}));

  ASSERT_EQ(Evaluate("window.chrome.webview.postMessage('just text'); 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return received.size() == 4; }));
  EXPECT_EQ(strings[3], "just text");

  // Malformed JSON is refused before anything is posted.
  EXPECT_EQ(FWebView->PostWebMessageAsJson("{not json"), E_INVALIDARG);

  // Only window.chrome.webview reaches the host: the page (and any frame in it) cannot post to
  // WebKit's message handler directly.
  EXPECT_EQ(Evaluate("typeof (window.webkit && window.webkit.messageHandlers.vlr)").Json, "\"undefined\"");

  // With web messages off nothing passes either way.
  ASSERT_EQ(FSettings->put_IsWebMessageEnabled(false), S_OK);
  // Posting from the host is refused outright. The page's post below returns normally but is
  // dropped, as the count of five further down shows.
  EXPECT_EQ(FWebView->PostWebMessageAsJson("1"), E_ACCESSDENIED);
  ASSERT_EQ(Evaluate("window.chrome.webview.postMessage('dropped'); 0").Result, S_OK);
  ASSERT_EQ(FSettings->put_IsWebMessageEnabled(true), S_OK);
  ASSERT_EQ(Evaluate("window.chrome.webview.postMessage('after'); 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return received.size() == 5; }));
  // The fifth message is "after", so "dropped" never arrived.
  EXPECT_EQ(strings[4], "after");
}

TEST_F(WebViewScriptTest, ScriptDialogsGoToTheHostWhenTheDefaultOnesAreOff) {
  Serve("file:///index.html", "<title>dialogs</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // With the default dialogs off, the host handler decides. A dialog it does not Accept counts as
  // dismissed.
  ASSERT_EQ(FSettings->put_AreDefaultScriptDialogsEnabled(false), S_OK);
  struct TCase {
    std::string Script;
    bool Accept;
    TScriptDialogKind Kind;
    std::string Message;
    std::string Result;
  };
  // An accepted prompt returns the put_ResultText value "typed", not the default "Ann". A
  // dismissed prompt gives null and a dismissed confirm false. An alert leaves the script's last
  // expression as the result.
  const std::vector<TCase> cases = {
      {"confirm('Sure?')", true, TScriptDialogKind::Confirm, "Sure?", "true"},
      {"confirm('Sure?')", false, TScriptDialogKind::Confirm, "Sure?", "false"},
      {"prompt('Name?', 'Ann')", true, TScriptDialogKind::Prompt, "Name?", "\"typed\""},
      {"prompt('Name?', 'Ann')", false, TScriptDialogKind::Prompt, "Name?", "null"},
      {"alert('Hi'); 'done'", false, TScriptDialogKind::Alert, "Hi", "\"done\""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Script);
    // Starts as a kind no case expects, so a dialog event that never fires fails the check.
    TScriptDialogKind kind = TScriptDialogKind::BeforeUnload;
    std::string message, defaultText, uri;
    // A new handler for each case, removed at the end of the iteration, so the cases do not share
    // one.
    TScopedHandler<IScriptDialogOpeningEventArgs> dialog(FWebView->ScriptDialogOpening(), [&](auto& args) {
      args.get_Kind(kind);
      args.get_Message(message);
      args.get_DefaultText(defaultText);
      args.get_Uri(uri);
      // Set for every dialog, but only an accepted prompt returns it.
      args.put_ResultText("typed");
      if (test.Accept) args.Accept();
    });
    EXPECT_EQ(Evaluate(test.Script).Json, test.Result);
    EXPECT_EQ(kind, test.Kind);
    EXPECT_EQ(message, test.Message);
    EXPECT_EQ(defaultText, test.Kind == TScriptDialogKind::Prompt ? "Ann" : "");
    EXPECT_EQ(uri, "file:///index.html");
  }
}

TEST_F(WebViewScriptTest, PermissionRequestsFollowTheHostsAnswer) {
  Serve("file:///index.html", "<title>permissions</title>");
  struct TCase {
    TPermissionState State;
    std::string Answer;
  };
  // WebKit remembers nothing between pages here; each case asks again.
  const std::vector<TCase> cases = {
      {TPermissionState::Allow, "granted"},
      {TPermissionState::Deny, "denied"},
      {TPermissionState::Default, "denied"},  // WebKit's own answer
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Answer);
    // A fresh page for each case, so window.answer starts out undefined.
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    TPermissionKind kind = TPermissionKind::Unknown;
    std::string uri;
    TScopedHandler<IPermissionRequestedEventArgs> permission(FWebView->PermissionRequested(), [&](auto& args) {
      args.get_PermissionKind(kind);
      args.get_Uri(uri);
      ASSERT_EQ(args.put_State(test.State), S_OK);
    });
    // The answer is stored on window because Evaluate returns before the promise settles.
    ASSERT_EQ(Evaluate("Notification.requestPermission().then(p => window.answer = p); 0").Result, S_OK);
    // undefined serializes to null, so polling until the result is non-null waits for the promise.
    ASSERT_TRUE(RunUntil([&] { return Evaluate("window.answer").Json != "null"; }));
    EXPECT_EQ(Evaluate("window.answer").Json, "\"" + test.Answer + "\"");
    EXPECT_EQ(kind, TPermissionKind::Notifications);
    EXPECT_EQ(uri, "file:///index.html");
  }
}

TEST_F(WebViewScriptTest, NewWindowsGoToTheHostFirst) {
  Serve("file:///index.html", "<title>opener</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // Lists the current GTK windows of type TOPLEVEL.
  const auto toplevels = [] {
    std::set<GtkWidget*> windows;
    GList* list = gtk_window_list_toplevels();
    for (GList* item = list; item; item = item->next) {
      // Tooltips and menus come and go on their own.
      if (gtk_window_get_window_type(GTK_WINDOW(item->data)) == GTK_WINDOW_TOPLEVEL) {
        windows.insert(GTK_WIDGET(item->data));
      }
    }
    g_list_free(list);
    return windows;
  };
  // Snapshot taken before any window.open, so the fixture's window and other existing ones are
  // excluded.
  const std::set<GtkWidget*> before = toplevels();
  const auto newWindows = [&] {
    std::vector<GtkWidget*> added;
    for (GtkWidget* window : toplevels()) {
      if (!before.contains(window)) added.push_back(window);
    }
    return added;
  };

  std::vector<std::string> requested;
  bool handle = true;
  TScopedHandler<INewWindowRequestedEventArgs> newWindow(FWebView->NewWindowRequested(), [&](auto& args) {
    std::string uri;
    args.get_Uri(uri);
    requested.push_back(uri);
    // With Handled true the engine opens nothing and window.open returns null.
    args.put_Handled(handle);
  });
  EXPECT_EQ(Evaluate("window.open('file:///second.html') === null").Json, "true");
  EXPECT_EQ(Evaluate("window.open('sub/third.html') === null").Json, "true");
  EXPECT_EQ(requested, (std::vector<std::string>{"file:///second.html", "file:///sub/third.html"}));
  // Runs pending work, so a window created late would still be detected.
  DrainMainContext();
  EXPECT_TRUE(newWindows().empty());

  // Left to the engine, the page gets a window of its own.
  handle = false;
  EXPECT_EQ(Evaluate("window.open('about:blank') !== null").Json, "true");
  ASSERT_TRUE(RunUntil([&] { return newWindows().size() == 1; }));
  // Destroys the window the engine created, so it does not outlive the test.
  for (GtkWidget* window : newWindows()) gtk_widget_destroy(window);
  DrainMainContext();
}

TEST_F(WebViewScriptTest, FullScreenElementsAreTracked) {
  Serve("file:///index.html", "<title>full screen</title><div id='video'>video</div>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  std::vector<bool> states;
  TScopedHandler<TEmptyEventArgs> changed(FWebView->ContainsFullScreenElementChanged(), [&](auto&) {
    bool fullScreen = false;
    FWebView->get_ContainsFullScreenElement(fullScreen);
    states.push_back(fullScreen);
  });
  // Scripts of the host count as a user gesture, which full screen needs.
  ASSERT_EQ(Evaluate("document.getElementById('video').requestFullscreen(); 0").Result, S_OK);
  // Each change fires one event, and the state is read at that moment.
  ASSERT_TRUE(RunUntil([&] { return states.size() == 1; }));
  ASSERT_EQ(Evaluate("document.exitFullscreen(); 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return states.size() == 2; }));
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(WebViewScriptTest, WindowCloseReachesTheHost) {
  Serve("file:///index.html", "<title>closing</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  bool closeRequested = false;
  TScopedHandler<TEmptyEventArgs> close(FWebView->WindowCloseRequested(), [&](auto&) { closeRequested = true; });
  ASSERT_EQ(Evaluate("window.close(); 0").Result, S_OK);
  // The page's window.close() is expected to raise WindowCloseRequested for the host.
  EXPECT_TRUE(RunUntil([&] { return closeRequested; }));
}

}  // namespace
}  // namespace velarin::gui
