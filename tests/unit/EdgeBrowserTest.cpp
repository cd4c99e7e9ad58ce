/*
 * Drives TEdgeBrowser against a fake engine that records calls in a log. The fake supplies a
 * loader, a module, an environment, a controller, a web view, settings, a parent window and a
 * queue of posted procedures. Creation runs in steps the tests release one by one: SetParent asks
 * the module for an environment, and its completion posts to the queue. Draining the queue
 * requests the controller, and completing the controller raises OnCreateWebViewCompleted,
 * subscribes to the engine events, sets bounds and navigates. The tests follow the None, Creating,
 * Created and Failed states and check how failures are reported and when operations are forwarded.
 * They also check that handlers are removed on close and that completions arriving after
 * destruction are ignored.
 */
#include "core/browser/EdgeBrowser.h"

#include "FakeEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velarin {
namespace {

using namespace fake;
using State = TBrowserControlState;

// The loader must be asked for exactly this path.
const std::string kModulePath = "/cache/app/libvelarin-engine.so";

// Runs a creation from SetParent to the controller's completion.
void CreateWebView(TFakeEngine& engine, TCustomEdgeBrowser& browser, HRESULT controllerResult = S_OK) {
  // Requests are counted first so that the helper also works for a second creation on the same
  // engine, completing the newly made request by its index.
  const std::size_t requests = engine.Module.RequestCount();
  browser.SetParent(&engine.Window);
  // The module request may arrive asynchronously, so the helper waits for it instead of checking
  // at once.
  ASSERT_TRUE(engine.Module.WaitForRequests(requests + 1));
  engine.Module.CompleteEnvironment(requests, S_OK);
  // The controller is only requested when the queue runs, so the environment's completion alone is
  // not enough.
  engine.Queue.Drain();
  // A failed ASSERT only leaves this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(engine.Environment->ControllerCompleted);
  // A failing controllerResult lets a test end creation with an error after the environment
  // succeeded.
  engine.Environment->CompleteController(controllerResult);
}

// The sum of live subscriptions on web view and controller; zero means every handler was removed.
std::size_t HandlerCount(const TFakeEngine& engine) {
  return engine.WebView->HandlerCount() + engine.Controller->HandlerCount();
}

class EdgeBrowserTest : public ::testing::Test {
protected:
  TFakeEngine Engine;
  std::unique_ptr<TEdgeBrowser> Browser = std::make_unique<TEdgeBrowser>(Engine.Loader, Engine.Queue, kModulePath);
};

// The order in which the sixteen web view events are subscribed at creation. Together with the
// five controller events they make the 21 handlers counted after a recreation.
const std::vector<std::string> kWebViewEvents = {
    "NavigationStarting",   "NavigationCompleted",     "SourceChanged",
    "HistoryChanged",       "ContentLoading",          "DocumentTitleChanged",
    "NewWindowRequested",   "FrameNavigationStarting", "FrameNavigationCompleted",
    "WebResourceRequested", "ScriptDialogOpening",     "PermissionRequested",
    "ProcessFailed",        "WebMessageReceived",      "ContainsFullScreenElementChanged",
    "WindowCloseRequested"};

// Builds log entries such as "+NavigationStarting" for subscriptions and "-NavigationStarting" for
// removals.
std::vector<std::string> Prefixed(const std::string& prefix, const std::vector<std::string>& names) {
  std::vector<std::string> result;
  result.reserve(names.size());
  for (const std::string& name : names) result.push_back(prefix + name);
  return result;
}

TEST_F(EdgeBrowserTest, CreatesOnceSubscribesAfterTheCompletionHandlerThenNavigatesToLastUrl) {
  // Before creation, Navigate only stores the URL; the navigation is made once the web view
  // exists.
  Browser->Navigate("http://start/");
  EXPECT_EQ(Browser->LastURL(), "http://start/");
  EXPECT_EQ(Browser->BrowserControlState(), State::None);
  int completions = 0;
  // Inside the handler the state is already Created but no handler is registered yet. This proves
  // the subscriptions come after the completion event.
  Browser->OnCreateWebViewCompleted = [&](TCustomEdgeBrowser& sender, HRESULT result) {
    ++completions;
    EXPECT_EQ(&sender, Browser.get());
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(sender.BrowserControlState(), State::Created);
    EXPECT_TRUE(sender.WebViewCreated());
    EXPECT_EQ(HandlerCount(Engine), 0u);
    Engine.Log.Add("OnCreateWebViewCompleted");
  };

  Browser->SetParent(&Engine.Window);
  // A second SetParent while Creating must not start another creation; the 100 ms wait below finds
  // no second request.
  Browser->SetParent(&Engine.Window);
  EXPECT_EQ(Browser->BrowserControlState(), State::Creating);
  ASSERT_TRUE(Engine.Module.WaitForRequests(1));
  EXPECT_FALSE(Engine.Module.WaitForRequests(2, 100ms));
  EXPECT_EQ(Engine.Loader.Paths(), std::vector<std::string>{kModulePath});

  Engine.Module.CompleteEnvironment(0, S_OK);
  EXPECT_TRUE(Engine.Log.Entries().empty()) << "the controller is requested from the queue only";
  Engine.Queue.Drain();
  // The controller is requested for the same window that was handed to SetParent.
  EXPECT_EQ(Engine.Environment->RequestedParent, static_cast<TNativeWindow>(&Engine.Window));
  Engine.Environment->CompleteController(S_OK);

  std::vector<std::string> expected = {"CreateCoreWebView2Controller", "OnCreateWebViewCompleted"};
  for (const std::string& entry : Prefixed("+", kWebViewEvents)) expected.push_back(entry);
  for (const char* entry : {"+ZoomFactorChanged", "+MoveFocusRequested", "+AcceleratorKeyPressed", "+GotFocus",
                            "+LostFocus", "put_Bounds:0,0,800,600", "Navigate:http://start/"}) {
    expected.emplace_back(entry);
  }
  EXPECT_EQ(Engine.Log.Entries(), expected);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Engine.Module.RequestCount(), 1u);
  EXPECT_EQ(Browser->LastURL(), "http://start/");
  EXPECT_EQ(Browser->DefaultInterface(), Engine.WebView);
  EXPECT_EQ(Browser->ControllerInterface(), Engine.Controller);
  EXPECT_EQ(Browser->EnvironmentInterface(), Engine.Environment);
  EXPECT_EQ(Browser->SettingsInterface(), Engine.Settings);
}

TEST_F(EdgeBrowserTest, CloseWebViewRemovesEveryHandlerAndLeavesTheStateForANewCreation) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  Engine.Log.Clear();

  Browser->CloseWebView();
  std::vector<std::string> webViewOrder = kWebViewEvents;
  // Removal order differs from subscription order: these two web view events are swapped, the
  // controller events follow in their own order, and the controller is closed last.
  std::swap(webViewOrder[14], webViewOrder[15]);  // WindowCloseRequested goes before ContainsFullScreen...
  std::vector<std::string> expected = Prefixed("-", webViewOrder);
  for (const char* entry :
       {"-AcceleratorKeyPressed", "-GotFocus", "-LostFocus", "-MoveFocusRequested", "-ZoomFactorChanged", "Close"}) {
    expected.emplace_back(entry);
  }
  EXPECT_EQ(Engine.Log.Entries(), expected);
  EXPECT_EQ(HandlerCount(Engine), 0u);
  // Closing keeps the Created state and the environment, so CreateWebView can start again without
  // a new parent.
  EXPECT_EQ(Browser->BrowserControlState(), State::Created);
  EXPECT_FALSE(Browser->WebViewCreated());
  EXPECT_EQ(Browser->EnvironmentInterface(), Engine.Environment);

  Engine.Log.Clear();
  // A second close finds nothing to remove and logs nothing.
  Browser->CloseWebView();
  EXPECT_TRUE(Engine.Log.Entries().empty());

  // Recreating makes a second module request, the first having come from the helper.
  Browser->CreateWebView();
  EXPECT_EQ(Browser->BrowserControlState(), State::Creating);
  EXPECT_TRUE(Engine.Module.WaitForRequests(2));
}

TEST_F(EdgeBrowserTest, CreationFailuresAreReportedFromTheQueue) {
  struct TCase {
    const char* Name;
    bool ModuleMissing = false;
    HRESULT EnvironmentRequest = S_OK;
    HRESULT EnvironmentResult = S_OK;
    HRESULT ControllerRequest = S_OK;
    HRESULT ControllerResult = S_OK;
    HRESULT WebViewResult = S_OK;
    HRESULT SettingsResult = S_OK;
    bool HandlerAssigned = true;
    bool Reported = true;  // through OnCreateWebViewCompleted or the posted error
    HRESULT Expected = S_OK;
  };
  // Each case fails one step of creation. The missing module and the refused environment request
  // fail before any module completion. A refused controller request is not passed to the handler,
  // yet it still ends Failed with its code.
  const std::vector<TCase> cases = {
      {.Name = "missing module", .ModuleMissing = true, .Expected = E_FAIL},
      {.Name = "environment refused", .EnvironmentRequest = E_ACCESSDENIED, .Expected = E_ACCESSDENIED},
      {.Name = "environment failed", .EnvironmentResult = E_ABORT, .Expected = E_ABORT},
      {.Name = "controller refused", .ControllerRequest = E_INVALIDARG, .Reported = false, .Expected = E_INVALIDARG},
      {.Name = "controller failed", .ControllerResult = E_OUTOFMEMORY, .Expected = E_OUTOFMEMORY},
      {.Name = "no web view", .WebViewResult = E_NOINTERFACE, .Expected = E_NOINTERFACE},
      {.Name = "no settings", .SettingsResult = E_UNEXPECTED, .Expected = E_UNEXPECTED},
      {.Name = "controller failed, no handler",
       .ControllerResult = E_ABORT,
       .HandlerAssigned = false,
       .Expected = E_ABORT},
      {.Name = "no settings, no handler",
       .SettingsResult = E_NOINTERFACE,
       .HandlerAssigned = false,
       .Expected = E_NOINTERFACE},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeEngine engine;
    engine.Loader.SetMissing(c.ModuleMissing);
    engine.Module.SetRequestResult(c.EnvironmentRequest);
    // Results maps a method name to the HRESULT the fake returns for it.
    engine.Environment->Results["CreateCoreWebView2Controller"] = c.ControllerRequest;
    engine.Controller->Results["get_CoreWebView2"] = c.WebViewResult;
    engine.WebView->Results["get_Settings"] = c.SettingsResult;
    TEdgeBrowser browser(engine.Loader, engine.Queue, kModulePath);
    std::vector<HRESULT> reported;
    if (c.HandlerAssigned) {
      browser.OnCreateWebViewCompleted = [&](TCustomEdgeBrowser&, HRESULT result) { reported.push_back(result); };
    }

    browser.SetParent(&engine.Window);
    // When no module request is made, or it is refused at once, the failure is still posted to the
    // queue, so the test waits for that post.
    if (c.ModuleMissing || Failed(c.EnvironmentRequest)) {
      ASSERT_TRUE(engine.Queue.WaitForPosts(1));
    } else {
      ASSERT_TRUE(engine.Module.WaitForRequests(1));
      engine.Module.CompleteEnvironment(0, c.EnvironmentResult);
    }
    // Failures reach the handler only through the queue, never from the completing thread.
    EXPECT_TRUE(reported.empty()) << "reported before the queue ran";
    engine.Queue.Drain();
    // The controller completion is fired only if a controller request is pending; it never is when
    // an earlier step failed.
    if (engine.Environment->ControllerCompleted) engine.Environment->CompleteController(c.ControllerResult);

    if (c.HandlerAssigned) {
      EXPECT_EQ(reported, c.Reported ? std::vector<HRESULT>{c.Expected} : std::vector<HRESULT>{});
      // Draining again runs any leftover posted procedure inside this case.
      engine.Queue.Drain();
    } else {
      // Without a handler, draining the posted failure throws EEdgeError carrying the failing
      // step's code.
      try {
        engine.Queue.Drain();
        ADD_FAILURE() << "no error raised";
      } catch (const EEdgeError& error) {
        EXPECT_STREQ(error.what(), "Failed to create Edge browser control");
        EXPECT_EQ(error.ErrorCode(), c.Expected);
      }
    }
    // Whichever way a failure is reported, the code, the Failed state and the removal of every
    // handler are the same.
    EXPECT_EQ(browser.LastErrorCode(), c.Expected);
    EXPECT_EQ(browser.BrowserControlState(), State::Failed);
    EXPECT_FALSE(browser.WebViewCreated());
    EXPECT_EQ(HandlerCount(engine), 0u);
  }
}

TEST_F(EdgeBrowserTest, FailedCreationStartsAgainWithTheNextParent) {
  Engine.Loader.SetMissing(true);
  Browser->SetParent(&Engine.Window);
  ASSERT_TRUE(Engine.Queue.WaitForPosts(1));
  Engine.Queue.Drain();
  ASSERT_EQ(Browser->BrowserControlState(), State::Failed);

  Engine.Loader.SetMissing(false);
  Browser->SetParent(&Engine.Window);
  EXPECT_EQ(Browser->BrowserControlState(), State::Creating);
  EXPECT_TRUE(Engine.Module.WaitForRequests(1));
  // Failed is left by the next SetParent, which loads the module again, so the loader has seen the
  // path twice.
  EXPECT_EQ(Engine.Loader.Paths().size(), 2u);
}

TEST_F(EdgeBrowserTest, ReinitializationSupersedesTheCreationUnderWay) {
  int completions = 0;
  Browser->OnCreateWebViewCompleted = [&](TCustomEdgeBrowser&, HRESULT result) {
    ++completions;
    EXPECT_EQ(result, S_OK);
  };
  Browser->SetParent(&Engine.Window);
  ASSERT_TRUE(Engine.Module.WaitForRequests(1));
  // Reinitializing during creation issues the new environment request right away, so no wait is
  // needed.
  Browser->ReinitializeWebView();
  EXPECT_EQ(Engine.Module.RequestCount(), 2u) << "requested at once on the calling thread";

  // The first request is now superseded: its failure records no error code, raises no event and
  // keeps Creating.
  Engine.Module.CompleteEnvironment(0, E_ABORT);
  EXPECT_EQ(Browser->LastErrorCode(), S_OK) << "a superseded result is not recorded";
  Engine.Queue.Drain();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Browser->BrowserControlState(), State::Creating);

  // Only the second request, index 1, leads to the single completion.
  Engine.Module.CompleteEnvironment(1, S_OK);
  Engine.Queue.Drain();
  Engine.Environment->CompleteController(S_OK);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Browser->WebViewCreated());
}

TEST_F(EdgeBrowserTest, RecreatedWindowGetsANewWebView) {
  // Before any creation the window's recreation starts nothing.
  Browser->HandleRecreated();
  EXPECT_EQ(Engine.Module.RequestCount(), 0u) << "nothing to recreate yet";

  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  Browser->SetSizeRatio(0.5);
  int completions = 0;
  Browser->OnCreateWebViewCompleted = [&](TCustomEdgeBrowser&, HRESULT) { ++completions; };

  // After a creation, recreation removes all handlers, resets the size ratio to 1.0 and requests a
  // new environment at once. The state stays Created while no web view exists.
  Browser->HandleRecreated();
  EXPECT_EQ(Engine.Module.RequestCount(), 2u);
  EXPECT_EQ(HandlerCount(Engine), 0u);
  EXPECT_FALSE(Browser->WebViewCreated());
  EXPECT_EQ(Browser->BrowserControlState(), State::Created);
  EXPECT_EQ(Browser->SizeRatio(), 1.0);

  Engine.Module.CompleteEnvironment(1, S_OK);
  Engine.Queue.Drain();
  Engine.Environment->CompleteController(S_OK);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(HandlerCount(Engine), 21u);
  // The full 800 by 600 area shows that the reset ratio, not the earlier 0.5, is applied to the
  // new controller.
  EXPECT_EQ(Engine.Controller->Bounds, (TRect{0, 0, 800, 600}));
}

// Each scenario leaves an engine completion or a posted procedure for after the control's
// destruction; it must be dropped without touching the freed control.
TEST_F(EdgeBrowserTest, CompletionsArrivingAfterDestructionAreIgnored) {
  // Before leaves a pending completion or post, and After delivers it once the control is gone.
  struct TCase {
    const char* Name;
    std::function<void(TFakeEngine&, TEdgeBrowser&)> Before;
    std::function<void(TFakeEngine&)> After;
  };
  // The capture case's stream must stay empty, since its image arrives only after destruction.
  std::ostringstream captured;
  const std::vector<TCase> cases = {
      {"environment completion",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         b.SetParent(&e.Window);
         ASSERT_TRUE(e.Module.WaitForRequests(1));
       },
       [](TFakeEngine& e) {
         e.Module.CompleteEnvironment(0, S_OK);
         e.Queue.Drain();
       }},
      {"posted environment result",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         b.SetParent(&e.Window);
         ASSERT_TRUE(e.Module.WaitForRequests(1));
         e.Module.CompleteEnvironment(0, S_OK);
       },
       [](TFakeEngine& e) { e.Queue.Drain(); }},
      {"posted environment failure",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         b.SetParent(&e.Window);
         ASSERT_TRUE(e.Module.WaitForRequests(1));
         e.Module.CompleteEnvironment(0, E_ABORT);
       },
       [](TFakeEngine& e) { e.Queue.Drain(); }},
      {"controller completion",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         b.SetParent(&e.Window);
         ASSERT_TRUE(e.Module.WaitForRequests(1));
         e.Module.CompleteEnvironment(0, S_OK);
         e.Queue.Drain();
       },
       [](TFakeEngine& e) { e.Environment->CompleteController(S_OK); }},
      {"posted creation error",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         // With no handler, the posted creation error would throw when drained if it still reached
         // the control.
         b.OnCreateWebViewCompleted = nullptr;
         CreateWebView(e, b, E_FAIL);
       },
       [](TFakeEngine& e) { e.Queue.Drain(); }},
      {"script completion",
       [](TFakeEngine& e, TEdgeBrowser& b) {
         CreateWebView(e, b);
         b.ExecuteScript("1");
       },
       [](TFakeEngine& e) { e.WebView->ScriptCompleted(S_OK, "1"); }},
      {"capture completion",
       [&captured](TFakeEngine& e, TEdgeBrowser& b) {
         CreateWebView(e, b);
         b.CapturePreview(captured, TPreviewFormat::PNG);
       },
       [](TFakeEngine& e) {
         e.WebView->CaptureCompleted(S_OK, {1, 2, 3});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeEngine engine;
    bool raised = false;
    auto browser = std::make_unique<TEdgeBrowser>(engine.Loader, engine.Queue, kModulePath);
    // This handler catches creation events raised during Before; the flag is reset afterwards so
    // only later raises count.
    browser->OnCreateWebViewCompleted = [&](TCustomEdgeBrowser&, HRESULT) { raised = true; };
    ASSERT_NO_FATAL_FAILURE(c.Before(engine, *browser));
    raised = false;
    // These handlers are assigned just before destruction, so any call from After would set the
    // flag.
    browser->OnExecuteScript = [&](TCustomEdgeBrowser&, HRESULT, const std::string&) { raised = true; };
    browser->OnCapturePreviewCompleted = [&](TCustomEdgeBrowser&, HRESULT) { raised = true; };
    browser.reset();
    engine.Log.Clear();

    // After must neither throw nor log calls, and no engine subscription may remain.
    EXPECT_NO_THROW(c.After(engine));
    EXPECT_FALSE(raised);
    EXPECT_TRUE(engine.Log.Entries().empty());
    EXPECT_EQ(HandlerCount(engine), 0u);
  }
  EXPECT_TRUE(captured.str().empty());
}

TEST_F(EdgeBrowserTest, NavigateBeforeCreationKeepsOnlyUrlsThatAreNotBlank) {
  struct TCase {
    std::string Url, Expected;
  };
  // Blank means empty or made only of spaces and control characters; such URLs keep the stored
  // one. Others are stored untrimmed.
  const std::vector<TCase> cases = {
      {"http://a/", "http://a/"}, {" http://b/\t", " http://b/\t"}, {"", "old"}, {"   ", "old"}, {" \t\r\n", "old"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Url);
    Browser->SetLastURL("old");
    Browser->Navigate(c.Url);
    EXPECT_EQ(Browser->LastURL(), c.Expected);
  }
  // Navigate alone starts no creation.
  EXPECT_EQ(Engine.Module.RequestCount(), 0u) << "Navigate does not start a creation";
  EXPECT_EQ(Browser->BrowserControlState(), State::None);
}

TEST_F(EdgeBrowserTest, WithoutAWebViewOperationsDoNothingAndPropertiesAreEmpty) {
  Browser->NavigateToString("<p>");
  Browser->ExecuteScript("1");
  Browser->GoBack();
  Browser->GoForward();
  Browser->Refresh();
  Browser->Stop();
  Browser->AddWebResourceRequestedFilter("*", TWebResourceContext::All);
  Browser->RemoveWebResourceRequestedFilter("*", TWebResourceContext::All);
  Browser->SubscribeToCDPEvent("Network.requestWillBeSent");
  Browser->SetZoomFactor(2.0);
  Browser->SetSizeRatio(0.5);
  Browser->SetFocus();
  Browser->DoEnter();
  Browser->VisibleChanged();
  Browser->SystemCommand(TSystemCommand::Minimize);
  // Without a web view these operations log no engine call and record no error.
  EXPECT_TRUE(Engine.Log.Entries().empty());
  EXPECT_EQ(Browser->LastErrorCode(), S_OK);

  EXPECT_EQ(Browser->DocumentTitle(), "");
  EXPECT_EQ(Browser->LocationURL(), "");
  EXPECT_FALSE(Browser->CanGoBack());
  EXPECT_FALSE(Browser->CanGoForward());
  EXPECT_FALSE(Browser->ContainsFullScreenElement());
  EXPECT_EQ(Browser->BrowserProcessID(), 0u);
  EXPECT_EQ(Browser->ZoomFactor(), 0.0);
  EXPECT_FALSE(Browser->WebViewCreated());
  EXPECT_EQ(Browser->DefaultInterface(), nullptr);

  std::ostringstream stream;
  // CapturePreview is the one operation here that records a failure, E_FAIL, when there is no web
  // view.
  Browser->CapturePreview(stream, TPreviewFormat::PNG);
  EXPECT_EQ(Browser->LastErrorCode(), E_FAIL);

  // Without a web view the version comes from the engine module; once one exists it comes from the
  // environment, as PropertiesReadTheEngine shows with "2.44.0".
  EXPECT_EQ(Browser->BrowserVersionInfo(), "2.40.0") << "the engine module's version";
  EXPECT_EQ(Browser->LastErrorCode(), S_OK);
  // When the module cannot be loaded, the version is empty and E_FAIL is recorded.
  Engine.Loader.SetMissing(true);
  EXPECT_EQ(Browser->BrowserVersionInfo(), "");
  EXPECT_EQ(Browser->LastErrorCode(), E_FAIL);
}

TEST_F(EdgeBrowserTest, SettingsPropertiesRaiseWithoutSettingsAndForwardWithThem) {
  using TGetter = bool (TCustomEdgeBrowser::*)();
  using TSetter = void (TCustomEdgeBrowser::*)(bool);
  struct TCase {
    const char* Flag;
    TGetter Get;
    TSetter Set;
  };
  const std::vector<TCase> cases = {
      {"IsScriptEnabled", &TCustomEdgeBrowser::ScriptEnabled, &TCustomEdgeBrowser::SetScriptEnabled},
      {"IsWebMessageEnabled", &TCustomEdgeBrowser::WebMessageEnabled, &TCustomEdgeBrowser::SetWebMessageEnabled},
      {"AreDefaultScriptDialogsEnabled", &TCustomEdgeBrowser::DefaultScriptDialogsEnabled,
       &TCustomEdgeBrowser::SetDefaultScriptDialogsEnabled},
      {"IsStatusBarEnabled", &TCustomEdgeBrowser::StatusBarEnabled, &TCustomEdgeBrowser::SetStatusBarEnabled},
      {"AreDevToolsEnabled", &TCustomEdgeBrowser::DevToolsEnabled, &TCustomEdgeBrowser::SetDevToolsEnabled},
      {"AreDefaultContextMenusEnabled", &TCustomEdgeBrowser::DefaultContextMenusEnabled,
       &TCustomEdgeBrowser::SetDefaultContextMenusEnabled},
      {"IsZoomControlEnabled", &TCustomEdgeBrowser::ZoomControlEnabled, &TCustomEdgeBrowser::SetZoomControlEnabled},
      {"IsBuiltInErrorPageEnabled", &TCustomEdgeBrowser::BuiltInErrorPageEnabled,
       &TCustomEdgeBrowser::SetBuiltInErrorPageEnabled},
  };
  // Runs an access that must throw EEdgeError with this text and E_FAIL.
  const auto expectNotInstantiated = [](const std::function<void()>& access) {
    try {
      access();
      ADD_FAILURE() << "no error raised";
    } catch (const EEdgeError& error) {
      EXPECT_STREQ(error.what(), "WebView2 not instantiated");
      EXPECT_EQ(error.ErrorCode(), E_FAIL);
    }
  };
  // The member pointers are declared on TCustomEdgeBrowser, so they are applied through a
  // reference of that type.
  TCustomEdgeBrowser& browser = *Browser;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flag);
    expectNotInstantiated([&] { (browser.*c.Get)(); });
    // Without a web view even a setter throws instead of being ignored, unlike the operations in
    // the previous test.
    expectNotInstantiated([&] { (browser.*c.Set)(true); });
  }

  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, browser));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flag);
    for (const bool value : {true, false}) {
      (browser.*c.Set)(value);
      EXPECT_EQ(Engine.Settings->Flags[c.Flag], value);
      EXPECT_EQ((browser.*c.Get)(), value);
    }
    // A failed write does not throw; only the code is kept.
    Engine.Settings->Results[std::string("put_") + c.Flag] = E_ACCESSDENIED;
    (browser.*c.Set)(true);
    EXPECT_EQ(browser.LastErrorCode(), E_ACCESSDENIED) << "a failed write is only recorded";
    // A failed read throws the same "not instantiated" error with E_FAIL, even though the web view
    // exists.
    Engine.Settings->Results[std::string("get_") + c.Flag] = E_ACCESSDENIED;
    expectNotInstantiated([&] { (browser.*c.Get)(); });
  }
}

TEST_F(EdgeBrowserTest, OperationsForwardToTheWebViewAndRecordTheResult) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  struct TCase {
    const char* Method;
    std::function<void(TCustomEdgeBrowser&)> Run;
    std::string Logged;
  };
  const std::vector<TCase> cases = {
      {"Navigate", [](auto& b) { b.Navigate("http://x/"); }, "Navigate:http://x/"},
      {"NavigateToString", [](auto& b) { b.NavigateToString("<p>"); }, "NavigateToString:<p>"},
      {"GoBack", [](auto& b) { b.GoBack(); }, "GoBack"},
      {"GoForward", [](auto& b) { b.GoForward(); }, "GoForward"},
      {"Reload", [](auto& b) { b.Refresh(); }, "Reload"},
      {"Stop", [](auto& b) { b.Stop(); }, "Stop"},
      {"AddWebResourceRequestedFilter",
       [](auto& b) { b.AddWebResourceRequestedFilter("*", TWebResourceContext::Image); },
       "AddWebResourceRequestedFilter:*,3"},
      {"RemoveWebResourceRequestedFilter",
       [](auto& b) { b.RemoveWebResourceRequestedFilter("*", TWebResourceContext::All); },
       "RemoveWebResourceRequestedFilter:*,0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Method);
    Engine.Log.Clear();
    // A failing result still logs the call once and leaves its code in LastErrorCode. The
    // following success puts S_OK back, so each call overwrites the previous result.
    Engine.WebView->Results[c.Method] = E_ACCESSDENIED;
    c.Run(*Browser);
    EXPECT_EQ(Engine.Log.Entries(), std::vector<std::string>{c.Logged});
    EXPECT_EQ(Browser->LastErrorCode(), E_ACCESSDENIED);
    Engine.WebView->Results[c.Method] = S_OK;
    c.Run(*Browser);
    EXPECT_EQ(Browser->LastErrorCode(), S_OK);
  }
  // LastURL keeps its earlier empty value.
  EXPECT_EQ(Browser->LastURL(), "") << "navigating with a web view does not touch LastURL";
}

TEST_F(EdgeBrowserTest, PropertiesReadTheEngine) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  Engine.WebView->Title = "Title";
  Engine.WebView->CanGoBackValue = true;
  Engine.WebView->ProcessId = 4242;
  Engine.Controller->Zoom = 1.25;
  EXPECT_EQ(Browser->DocumentTitle(), "Title");
  EXPECT_TRUE(Browser->CanGoBack());
  EXPECT_FALSE(Browser->CanGoForward());
  EXPECT_EQ(Browser->BrowserProcessID(), 4242u);
  EXPECT_EQ(Browser->ZoomFactor(), 1.25);
  // Setting the zoom writes straight to the controller.
  Browser->SetZoomFactor(2.0);
  EXPECT_EQ(Engine.Controller->Zoom, 2.0);
  EXPECT_EQ(Browser->BrowserVersionInfo(), "2.44.0") << "the environment's version";

  // A failed title read returns an empty title and records the code.
  Engine.WebView->Results["get_DocumentTitle"] = E_OBJECT_CLOSED;
  EXPECT_EQ(Browser->DocumentTitle(), "");
  EXPECT_EQ(Browser->LastErrorCode(), E_OBJECT_CLOSED);
  Engine.Environment->Results["get_BrowserVersionString"] = E_FAIL;
  EXPECT_EQ(Browser->BrowserVersionInfo(), "");
}

TEST_F(EdgeBrowserTest, LocationUrlHidesAboutBlankInAnyCase) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  struct TCase {
    std::string Source;
    HRESULT Result;
    std::string Expected;
  };
  // Only the whole text "about:blank", in any letter case, is hidden; a fragment makes it visible.
  // A failed read gives an empty URL with the error recorded.
  const std::vector<TCase> cases = {
      {"about:blank", S_OK, ""},
      {"ABOUT:Blank", S_OK, ""},
      {"about:blank#top", S_OK, "about:blank#top"},
      {"file:///index.html", S_OK, "file:///index.html"},
      {"file:///index.html", E_OBJECT_CLOSED, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Source);
    Engine.WebView->Source = c.Source;
    Engine.WebView->Results["get_Source"] = c.Result;
    EXPECT_EQ(Browser->LocationURL(), c.Expected);
    EXPECT_EQ(Browser->LastErrorCode(), c.Result);
  }
}

TEST_F(EdgeBrowserTest, SizeRatioGivesTheWebViewATruncatedShareOfTheClientArea) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  struct TCase {
    TRect Client;
    double Ratio;
    TRect Expected;
  };
  // Each edge is left plus width times ratio, truncated toward zero. For {10,20,110,220} at 0.5:
  // 10+100*0.5 = 60 and 20+200*0.5 = 120. For {-10,-10,5,5}: -10+7.5 = -2.5, which becomes -2. A
  // ratio of 1e12 clamps to INT_MAX.
  const std::vector<TCase> cases = {
      {{0, 0, 800, 600}, 0.5, {0, 0, 400, 300}},
      {{10, 20, 110, 220}, 0.5, {10, 20, 60, 120}},
      {{0, 0, 99, 99}, 0.5, {0, 0, 49, 49}},
      {{-10, -10, 5, 5}, 0.5, {-10, -10, -2, -2}},  // toward zero, not down
      {{0, 0, 100, 100}, 1e12, {0, 0, INT_MAX, INT_MAX}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ratio);
    Engine.Window.Rect = c.Client;
    Browser->SetSizeRatio(c.Ratio);
    EXPECT_EQ(Engine.Controller->Bounds, c.Expected);
  }
  // Reinitialization puts the ratio back to 1.0.
  Browser->SetSizeRatio(0.5);
  Browser->ReinitializeWebView();
  EXPECT_EQ(Browser->SizeRatio(), 1.0);
}

TEST_F(EdgeBrowserTest, VisibilityFollowsTheWindowAndItsSystemCommands) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  struct TCase {
    const char* Name;
    std::function<void(TCustomEdgeBrowser&)> Run;
    std::vector<std::string> Logged;
  };
  const std::vector<TCase> cases = {
      {"minimize", [](auto& b) { b.SystemCommand(TSystemCommand::Minimize); }, {"put_IsVisible:false"}},
      {"restore", [](auto& b) { b.SystemCommand(TSystemCommand::Restore); }, {"put_IsVisible:true"}},
      {"other command", [](auto& b) { b.SystemCommand(TSystemCommand::Other); }, {}},
      {"window hidden",
       [this](auto& b) {
         // The window's own visibility is read when VisibleChanged is called.
         Engine.Window.Visible = false;
         b.VisibleChanged();
       },
       {"put_IsVisible:false"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Engine.Log.Clear();
    c.Run(*Browser);
    EXPECT_EQ(Engine.Log.Entries(), c.Logged);
  }
}

TEST_F(EdgeBrowserTest, AcceleratorKeysAreHandledOnlyWhenTheWindowKnowsThemAsShortcuts) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  Engine.Window.ShortcutKeys = {'S'};
  struct TCase {
    const char* Name;
    std::uint32_t Key;
    HRESULT KeyRead;
    bool Asked, Handled;
  };
  // The window is asked only when the key could be read; Handled follows its answer about 'S'.
  const std::vector<TCase> cases = {
      {"shortcut", 'S', S_OK, true, true},
      {"other key", 'X', S_OK, true, false},
      {"unreadable key", 'S', E_FAIL, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Engine.Window.ShortcutQueries.clear();
    TFakeAcceleratorKeyArgs args;
    args.Kind = TKeyEventKind::SystemKeyDown;
    args.VirtualKey = c.Key;
    args.VirtualKeyResult = c.KeyRead;
    Engine.Controller->AcceleratorKeyPressedEvent.Raise(args);
    EXPECT_EQ(args.Handled, c.Handled);
    using TQuery = std::tuple<TKeyEventKind, std::uint32_t, std::int32_t>;
    // The query carries the event kind, the key and the args' KeyData unchanged.
    const std::vector<TQuery> expected = {{TKeyEventKind::SystemKeyDown, c.Key, args.KeyData}};
    EXPECT_EQ(Engine.Window.ShortcutQueries, c.Asked ? expected : std::vector<TQuery>());
  }
}

TEST_F(EdgeBrowserTest, FocusIsHandedToThePageUnlessThePageTookIt) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  std::vector<std::string> notified;
  Browser->OnEnter = [&](TCustomEdgeBrowser&) { notified.emplace_back("enter"); };
  Browser->OnExit = [&](TCustomEdgeBrowser&) { notified.emplace_back("exit"); };
  Engine.Log.Clear();

  // SetFocus focuses the parent window once.
  Browser->SetFocus();
  EXPECT_EQ(Engine.Window.FocusCalls, 1);
  Browser->DoEnter();
  // The two calls together leave two moves of focus into the web view.
  EXPECT_EQ(Engine.Log.Entries(), (std::vector<std::string>{"MoveFocus:0", "MoveFocus:0"}));

  Engine.Log.Clear();
  Engine.Controller->GotFocusEvent.Raise();
  Engine.Controller->LostFocusEvent.Raise();
  // Focus gained and lost inside the page move no focus, though they still notify OnEnter and
  // OnExit.
  EXPECT_TRUE(Engine.Log.Entries().empty()) << "the page already has the focus";
  EXPECT_EQ(notified, (std::vector<std::string>{"enter", "enter", "exit"}));

  TFakeMoveFocusArgs moveFocus;
  Engine.Controller->MoveFocusRequestedEvent.Raise(moveFocus);
  // A focus move requested by the page is marked handled and moves nothing.
  EXPECT_TRUE(moveFocus.Handled);
  EXPECT_TRUE(Engine.Log.Entries().empty());
  Browser->DoEnter();
  // The next DoEnter moves focus again.
  EXPECT_EQ(Engine.Log.Entries(), std::vector<std::string>{"MoveFocus:0"}) << "the flag is cleared again";
}

TEST_F(EdgeBrowserTest, EngineEventsRaiseTheControlsEventsWithTheirValues) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  TFakeWebMessageArgs message;
  // Without an OnWebMessageReceived handler the event is dropped without error.
  Engine.WebView->WebMessageReceivedEvent.Raise(message);  // no handler: dropped

  IWebMessageReceivedEventArgs* received = nullptr;
  Browser->OnWebMessageReceived = [&](TCustomEdgeBrowser& sender, TWebMessageReceivedEventArgs& args) {
    EXPECT_EQ(&sender, Browser.get());
    // The wrapper hands out the engine's own args object, so its address equals the raised one.
    received = &args.ArgsInterface();
  };
  Engine.WebView->WebMessageReceivedEvent.Raise(message);
  EXPECT_EQ(received, &message);

  std::vector<std::pair<bool, TWebErrorStatus>> navigations;
  Browser->OnNavigationCompleted = [&](TCustomEdgeBrowser&, bool success, TWebErrorStatus status) {
    navigations.emplace_back(success, status);
  };
  TFakeNavigationCompletedArgs failed;
  failed.IsSuccess = false;
  failed.Status = TWebErrorStatus::HostNameNotResolved;
  Engine.WebView->NavigationCompletedEvent.Raise(failed);
  TFakeNavigationCompletedArgs unreadable;
  unreadable.Status = TWebErrorStatus::Timeout;
  // When the args cannot be read the event still fires, with success false and status Unknown.
  unreadable.ReadResult = E_FAIL;
  Engine.WebView->NavigationCompletedEvent.Raise(unreadable);
  // Frame completions do not reach OnNavigationCompleted.
  Engine.WebView->FrameNavigationCompletedEvent.Raise(failed);  // OnFrameNavigationCompleted unassigned
  EXPECT_EQ(navigations, (std::vector<std::pair<bool, TWebErrorStatus>>{{false, TWebErrorStatus::HostNameNotResolved},
                                                                        {false, TWebErrorStatus::Unknown}}));

  std::vector<std::string> titles;
  Browser->OnDocumentTitleChanged = [&](TCustomEdgeBrowser&, const std::string& title) { titles.push_back(title); };
  Engine.WebView->Title = "First";
  Engine.WebView->DocumentTitleChangedEvent.Raise();
  Engine.WebView->Title = "Second";
  Engine.WebView->DocumentTitleChangedEvent.Raise();
  EXPECT_EQ(titles, (std::vector<std::string>{"First", "Second"}));

  std::vector<bool> fullScreen;
  Browser->OnContainsFullScreenElementChanged = [&](TCustomEdgeBrowser&, bool value) { fullScreen.push_back(value); };
  Engine.WebView->FullScreenValue = true;
  Engine.WebView->ContainsFullScreenElementChangedEvent.Raise();
  // A failed read raises no event, and the error code is kept.
  Engine.WebView->Results["get_ContainsFullScreenElement"] = E_OBJECT_CLOSED;
  Engine.WebView->ContainsFullScreenElementChangedEvent.Raise();
  EXPECT_EQ(fullScreen, std::vector<bool>{true}) << "no event when the value cannot be read";
  EXPECT_EQ(Browser->LastErrorCode(), E_OBJECT_CLOSED);

  double zoom = 0;
  Browser->OnZoomFactorChanged = [&](TCustomEdgeBrowser&, double value) { zoom = value; };
  Engine.Controller->Zoom = 1.5;
  Engine.Controller->ZoomFactorChangedEvent.Raise();
  EXPECT_EQ(zoom, 1.5);
}

TEST_F(EdgeBrowserTest, ExecuteScriptReportsToTheHandlerAssignedAtCompletion) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  Browser->ExecuteScript("vlr.events.onCloseQuery();");
  std::vector<std::pair<HRESULT, std::string>> results;
  Browser->OnExecuteScript = [&](TCustomEdgeBrowser&, HRESULT result, const std::string& json) {
    results.emplace_back(result, json);
  };
  // The script was started before the handler existed, yet its result is reported: the handler is
  // looked up when the result arrives.
  Engine.WebView->ScriptCompleted(S_OK, "null");
  Browser->ExecuteScript("1");
  // Clearing the handler before the second result drops that result.
  Browser->OnExecuteScript = nullptr;
  Engine.WebView->ScriptCompleted(S_OK, "1");
  EXPECT_EQ(results, (std::vector<std::pair<HRESULT, std::string>>{{S_OK, "null"}}));
}

TEST_F(EdgeBrowserTest, CapturePreviewWritesTheImageWhenItArrives) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velarin-edgebrowser-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<HRESULT> completed;
  Browser->OnCapturePreviewCompleted = [&](TCustomEdgeBrowser&, HRESULT result) { completed.push_back(result); };
  const std::vector<std::uint8_t> image = {0x89, 'P', 'N', 'G', 0, 1};
  const auto readFile = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };

  // The JPEG choice is passed to the engine as its Jpeg image format.
  Browser->CapturePreview((folder / "shot.jpg").string(), TPreviewFormat::JPEG);
  EXPECT_EQ(Engine.WebView->CaptureFormat, TImageFormat::Jpeg);
  EXPECT_FALSE(std::filesystem::exists(folder / "shot.jpg")) << "written only when the image arrives";
  Engine.WebView->CaptureCompleted(S_OK, image);
  EXPECT_EQ(readFile(folder / "shot.jpg"), std::string(image.begin(), image.end()));

  Browser->CapturePreview((folder / "failed.png").string(), TPreviewFormat::PNG);
  // A failed capture reports its code and creates no file.
  Engine.WebView->CaptureCompleted(E_OBJECT_CLOSED, {});
  EXPECT_FALSE(std::filesystem::exists(folder / "failed.png"));

  // The folder does not exist, so the file cannot be opened; the completion reports E_FAIL.
  Browser->CapturePreview((folder / "missing" / "shot.png").string(), TPreviewFormat::PNG);
  Engine.WebView->CaptureCompleted(S_OK, image);

  // A string stream starts writing at position 0, so the image overwrites the start of the old
  // text; only that prefix is compared.
  std::ostringstream stream("previous contents");
  Browser->CapturePreview(stream, TPreviewFormat::PNG);
  Engine.WebView->CaptureCompleted(S_OK, image);
  EXPECT_EQ(stream.str().substr(0, image.size()), std::string(image.begin(), image.end()));

  // When the capture request itself fails, the code is recorded and no completion is raised.
  Engine.WebView->Results["CapturePreview"] = E_OBJECT_CLOSED;
  Browser->CapturePreview(stream, TPreviewFormat::PNG);
  EXPECT_EQ(Browser->LastErrorCode(), E_OBJECT_CLOSED);

  // One completion per capture that reached the engine, in order: written file, failed capture,
  // unopenable file, stream.
  EXPECT_EQ(completed, (std::vector<HRESULT>{S_OK, E_OBJECT_CLOSED, E_FAIL, S_OK}));
  std::filesystem::remove_all(folder);
}

TEST_F(EdgeBrowserTest, DevToolsSubscriptionIsKeptOncePerEventAndRemovedOnClose) {
  ASSERT_NO_FATAL_FAILURE(CreateWebView(Engine, *Browser));
  const std::string name = "Network.requestWillBeSent";
  auto receiver = std::make_shared<TFakeDevToolsReceiver>(Engine.Log, name);
  Engine.WebView->Receivers[name] = receiver;
  std::vector<std::pair<std::string, std::string>> received;
  Browser->OnDevToolsProtocolEventReceived = [&](TCustomEdgeBrowser&, const std::string& event,
                                                 const std::string& json) { received.emplace_back(event, json); };

  Browser->SubscribeToCDPEvent(name);
  // Subscribing to the same event twice keeps a single handler on its receiver.
  Browser->SubscribeToCDPEvent(name);
  EXPECT_EQ(receiver->Event.Count(), 1u);
  TFakeDevToolsArgs args;
  args.Json = R"({"requestId":"1"})";
  receiver->Event.Raise(args);
  EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{{name, args.Json}}));

  Browser->SubscribeToCDPEvent("Page.frameNavigated");
  EXPECT_EQ(Browser->LastErrorCode(), E_NOTIMPL) << "our engine has no DevTools receivers";

  // Closing the web view also removes the DevTools subscription.
  Browser->CloseWebView();
  EXPECT_EQ(receiver->Event.Count(), 0u);
}

}  // namespace
}  // namespace velarin
