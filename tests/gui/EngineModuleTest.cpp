// The engine module as the runtime meets it: loading, version, environment and controller.

#include "GuiTestSupport.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/linux/DlopenEngineLoader.h"

namespace velarin::gui {
namespace {

// The failed first load returns null and does not block the real load that follows. Once a module
// is loaded, the loader returns that same module for every later call, even one with a bad path.
TEST(EngineModuleTest, LoadsOnceAndAfterAFailedAttempt) {
  platform::TDlopenEngineLoader loader;
  EXPECT_EQ(loader.Load("/nonexistent/libvelarin-engine.so"), nullptr);
  IEngineModule* module = loader.Load(VELARIN_ENGINE_MODULE_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, EngineModule());                                    // one module object per loaded library
  EXPECT_EQ(loader.Load("/nonexistent/libvelarin-engine.so"), module);  // kept for the process
}

TEST(EngineModuleTest, ReportsTheWebKitVersion) {
  // The value starts as "stale", so the checks below prove that the call overwrote it.
  std::string version = "stale";
  ASSERT_EQ(EngineModule()->GetAvailableCoreWebView2BrowserVersionString(version), S_OK);
  // major.minor.micro
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_TRUE(std::all_of(version.begin(), version.end(), [](char c) { return c == '.' || std::isdigit(c); }))
      << version;
  EXPECT_NE(version.front(), '.');
  EXPECT_EQ(version.find(".."), std::string::npos);

  std::string environmentVersion;
  ASSERT_EQ(SharedEnvironment()->get_BrowserVersionString(environmentVersion), S_OK);
  EXPECT_EQ(environmentVersion, version);
}

// The request is made on a worker thread, but its completion must run later on the main thread's
// loop, not inside the request call.
TEST(EngineModuleTest, EnvironmentRequestedFromAWorkerCompletesOnTheMainThread) {
  struct TCompletion {
    bool Done = false;
    HRESULT Result = E_FAIL;
    std::thread::id Thread;
    std::shared_ptr<IBrowserEnvironment> Environment;
  };
  // The completion state is shared and captured by value, so the callback still owns it after the
  // worker's frame has ended.
  const auto completion = std::make_shared<TCompletion>();
  HRESULT requestResult = E_FAIL;
  bool completedInsideRequest = false;
  std::thread worker([&] {
    requestResult = EngineModule()->CreateCoreWebView2Environment(
        [completion](HRESULT result, std::shared_ptr<IBrowserEnvironment> environment) {
          *completion = {true, result, std::this_thread::get_id(), std::move(environment)};
        });
    completedInsideRequest = completion->Done;
  });
  worker.join();
  EXPECT_EQ(requestResult, S_OK);
  // The worker checked Done right after the call returned, so false here proves that the callback
  // did not run inside the request.
  EXPECT_FALSE(completedInsideRequest);

  // Only this thread's main loop, run by RunUntil, delivers the completion.
  ASSERT_TRUE(RunUntil([&] { return completion->Done; }));
  EXPECT_EQ(completion->Result, S_OK);
  EXPECT_EQ(completion->Thread, std::this_thread::get_id());
  ASSERT_NE(completion->Environment, nullptr);
  // Environments on the same user data folder share one web context.
  EXPECT_EQ(completion->Environment, SharedEnvironment());
  // A null callback is refused at once with E_POINTER.
  EXPECT_EQ(EngineModule()->CreateCoreWebView2Environment(nullptr), E_POINTER);
}

TEST(EngineModuleTest, ControllerCompletesLaterAndRefusesParentsThatAreNoContainer) {
  const auto environment = SharedEnvironment();
  const TWindowPtr window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window.get()), box);
  gtk_widget_show_all(window.get());

  // The callback owns its result slots through shared pointers, so it never writes into this stack
  // frame.
  const auto created = std::make_shared<std::shared_ptr<IBrowserController>>();
  const auto done = std::make_shared<bool>(false);
  ASSERT_EQ(environment->CreateCoreWebView2Controller(
                box,
                [created, done](HRESULT result, std::shared_ptr<IBrowserController> controller) {
                  EXPECT_EQ(result, S_OK);
                  *created = std::move(controller);
                  *done = true;
                }),
            S_OK);
  EXPECT_FALSE(*done);  // never inside the call
  ASSERT_TRUE(RunUntil([&] { return *done; }));
  ASSERT_NE(*created, nullptr);

  // Any container takes the web view as a child.
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  EXPECT_EQ(g_list_length(children), 1u);
  g_list_free(children);
  // Close takes the web view out of the box again.
  EXPECT_EQ((*created)->Close(), S_OK);
  children = gtk_container_get_children(GTK_CONTAINER(box));
  EXPECT_EQ(g_list_length(children), 0u);
  g_list_free(children);

  GtkWidget* label = gtk_label_new("not a container");
  // The floating reference is sunk so the test owns the label until the unref below, because no
  // container will take it.
  g_object_ref_sink(label);
  // A widget that is no container, or a null parent, is refused at once with E_INVALIDARG.
  EXPECT_EQ(
      environment->CreateCoreWebView2Controller(label, [](HRESULT, const std::shared_ptr<IBrowserController>&) {}),
      E_INVALIDARG);
  EXPECT_EQ(
      environment->CreateCoreWebView2Controller(nullptr, [](HRESULT, const std::shared_ptr<IBrowserController>&) {}),
      E_INVALIDARG);
  g_object_unref(label);
}

TEST(EngineModuleTest, ResponsesNeedAValidStatusAndHeaders) {
  const auto environment = SharedEnvironment();
  std::shared_ptr<IWebResourceResponse> response;
  // Valid input: status 200 and a "Name: value" header. Below, 99 and 600 fall outside the
  // accepted status range, and a header line without a colon is refused.
  EXPECT_EQ(environment->CreateWebResourceResponse("x", 200, "OK", "Content-Type: text/plain", response), S_OK);
  EXPECT_NE(response, nullptr);
  EXPECT_EQ(environment->CreateWebResourceResponse("x", 99, "", "", response), E_INVALIDARG);
  EXPECT_EQ(environment->CreateWebResourceResponse("x", 600, "", "", response), E_INVALIDARG);
  EXPECT_EQ(environment->CreateWebResourceResponse("x", 200, "OK", "no colon", response), E_INVALIDARG);
}

}  // namespace
}  // namespace velarin::gui
