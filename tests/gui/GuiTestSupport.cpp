/*
 * Helpers that drive the default GLib main context for the GUI tests, plus a fixture that puts a
 * browser controller in a window. RunUntil is the common wait. Each asynchronous call here
 * (environment creation, controller creation, navigation, script execution) reports through a
 * callback that sets shared state, and the main context is iterated until that state changes or a
 * timer fires. SharedEnvironment creates one environment per process from the engine module and
 * caches it, and BrowserFixture::SetUp builds on it. SetUp also installs a resource handler that
 * answers requests from FFiles and logs each URI in FRequests, and TearDown undoes this before
 * destroying the window.
 */
#include "GuiTestSupport.h"

#include "platform/linux/DlopenEngineLoader.h"

namespace velarin::gui {

// A one-shot GLib timeout sets timedOut. The loop blocks in g_main_context_iteration until some
// source dispatches, then checks the condition again.
bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  bool timedOut = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        // Returning G_SOURCE_REMOVE destroys the source once it has fired, so it must not be
        // removed a second time below.
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!condition() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  // The timer is removed only if it has not fired. Otherwise it would still hold a pointer to the
  // local flag after this function returns.
  if (!timedOut) g_source_remove(timer);
  // The condition is evaluated once more, so a condition that became true in the same iteration
  // the timer fired still counts as success.
  return condition();
}

void DrainMainContext() {
  // FALSE makes each iteration non-blocking. The loop stops at the first iteration that dispatched
  // nothing.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

IEngineModule* EngineModule() {
  // This is a function-local static, so the loader is constructed once and lives for the rest of
  // the process. Every call passes the same build-time module path.
  static platform::TDlopenEngineLoader loader;
  return loader.Load(VELARIN_ENGINE_MODULE_PATH);
}

std::shared_ptr<IBrowserEnvironment> SharedEnvironment() {
  // Cached across tests. It stays null if creation failed, so a later call tries again.
  static std::shared_ptr<IBrowserEnvironment> environment;
  if (!environment) {
    IEngineModule* module = EngineModule();
    if (!module) return nullptr;
    // The flag is kept on the heap and captured by value, so a callback that arrives after
    // RunUntil gave up still writes to a live object.
    const auto done = std::make_shared<bool>(false);
    module->CreateCoreWebView2Environment([done](HRESULT result, std::shared_ptr<IBrowserEnvironment> created) {
      *done = true;
      // Only a successful result is stored. The callback writes the static directly and needs no
      // capture for it.
      if (Succeeded(result)) environment = std::move(created);
    });
    // The timeout result is ignored here. On timeout the environment is still null, and the caller
    // sees that.
    RunUntil([&] { return *done; });
  }
  return environment;
}

void BrowserFixture::SetUp() {
  const auto environment = SharedEnvironment();
  ASSERT_NE(environment, nullptr);

  // FWindow owns the toplevel and destroys it in TearDown. The layout added below belongs to the
  // window.
  FWindow.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(GTK_WINDOW(FWindow.get()), 640, 480);
  FLayout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(FWindow.get()), FLayout);
  gtk_widget_show_all(FWindow.get());

  // The state outlives this function in case the completion comes after a timeout.
  struct TCreation {
    bool Done = false;
    HRESULT Result = E_FAIL;
    std::shared_ptr<IBrowserController> Controller;
  };
  // Holds the creation callback's state; the existing comment above gives the reason for the
  // shared pointer.
  const auto creation = std::make_shared<TCreation>();
  ASSERT_EQ(environment->CreateCoreWebView2Controller(
                FLayout,
                [creation](HRESULT result, std::shared_ptr<IBrowserController> controller) {
                  *creation = {true, result, std::move(controller)};
                }),
            S_OK);
  // A fatal assertion in SetUp ends SetUp only. Google Test then skips the test body but still
  // runs TearDown, which checks FWebView and FController for null.
  ASSERT_TRUE(RunUntil([&] { return creation->Done; }));
  ASSERT_EQ(creation->Result, S_OK);
  FController = creation->Controller;
  ASSERT_EQ(FController->get_CoreWebView2(FWebView), S_OK);
  ASSERT_EQ(FWebView->get_Settings(FSettings), S_OK);
  ASSERT_EQ(FController->put_Bounds({0, 0, 640, 480}), S_OK);

  // A catch-all filter in every context, so the handler below sees each request the page makes.
  ASSERT_EQ(FWebView->AddWebResourceRequestedFilter("*", TWebResourceContext::All), S_OK);
  // The environment is captured to build responses. The token is kept so TearDown can remove this
  // handler.
  FServeToken = FWebView->WebResourceRequested().Add([this, environment](IWebResourceRequestedEventArgs& args) {
    std::shared_ptr<IWebResourceRequest> request;
    std::string uri;
    ASSERT_EQ(args.get_Request(request), S_OK);
    ASSERT_EQ(request->get_Uri(uri), S_OK);
    // Logged before the lookup, so unanswered URIs also appear in FRequests.
    FRequests.push_back(uri);
    const auto file = FFiles.find(uri);
    // No response is set for URIs missing from FFiles. The tests expect such loads to fail.
    if (file == FFiles.end()) return;
    std::shared_ptr<IWebResourceResponse> response;
    // The status is 200 and the header is built from the stored type. For example,
    // application/json gives "Content-Type: application/json; charset=utf-8".
    ASSERT_EQ(environment->CreateWebResourceResponse(
                  file->second.first, 200, "OK", "Content-Type: " + file->second.second + "; charset=utf-8", response),
              S_OK);
    ASSERT_EQ(args.put_Response(response), S_OK);
  });
}

void BrowserFixture::TearDown() {
  // The handler is removed first, so no request callback reaches this fixture once teardown
  // starts. Then the controller is closed and the window destroyed, and the pending main-context
  // work is run before the next test.
  if (FWebView) FWebView->WebResourceRequested().Remove(FServeToken);
  if (FController) FController->Close();
  FWindow.reset();
  DrainMainContext();
}

void BrowserFixture::Serve(const std::string& fileUri, const std::string& body, const std::string& contentType) {
  // Replaces any earlier entry for the same URI.
  FFiles[fileUri] = {body, contentType};
}

bool BrowserFixture::NavigateAndWait(const std::string& uri) {
  bool done = false, success = false;
  // The handler is removed when NavigateAndWait returns, so it never writes to these locals
  // afterwards.
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(),
                                                          [&](INavigationCompletedEventArgs& args) {
                                                            done = true;
                                                            args.get_IsSuccess(success);
                                                          });
  EXPECT_EQ(FWebView->Navigate(uri), S_OK);
  EXPECT_TRUE(RunUntil([&] { return done; })) << "no NavigationCompleted for " << uri;
  // Also false on timeout, since success starts false.
  return success;
}

bool BrowserFixture::TitleBecomes(const std::string& title) {
  std::string current;
  // The title is read again after each wake-up. current keeps the last value read, for the failure
  // message.
  const bool reached = RunUntil([&] { return FWebView->get_DocumentTitle(current) == S_OK && current == title; });
  EXPECT_TRUE(reached) << "the title is \"" << current << "\", not \"" << title << "\"";
  return reached;
}

BrowserFixture::TScriptResult BrowserFixture::Evaluate(const std::string& script) {
  // Shared with the callback, so a completion that comes after the timeout writes to a live
  // object.
  const auto outcome = std::make_shared<TScriptResult>();
  EXPECT_EQ(FWebView->ExecuteScript(script,
                                    [outcome](HRESULT result, const std::string& json) {
                                      *outcome = {result, json};
                                    }),
            S_OK);
  // Result stays at the E_PENDING_RESULT sentinel until the callback runs. On timeout the caller
  // gets that value with an empty Json.
  EXPECT_TRUE(RunUntil([&] { return outcome->Result != E_PENDING_RESULT; })) << "no completion for " << script;
  return *outcome;
}

}  // namespace velarin::gui
