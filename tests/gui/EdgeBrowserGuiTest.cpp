// The browser control on the real engine: TEdgeBrowser in a GTK window, created through the
// engine module, serving its page from the resource-request event.

#include "core/browser/EdgeBrowser.h"
#include "platform/linux/DlopenEngineLoader.h"
#include "platform/linux/GLibUiQueue.h"
#include "platform/linux/GtkControlWindow.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <optional>

namespace velarin::gui {
namespace {

constexpr const char* kPage = R"(<!doctype html><title>loading</title>
<script>
  window.__pageRan = true;
  document.title = "early:" + window.__early;
  window.chrome.webview.addEventListener("message", (e) => window.chrome.webview.postMessage({echo: e.data}));
  window.chrome.webview.postMessage({hello: 1});
</script>)";

// A 640 by 480 toplevel holding a vertical box, the control window inside the box, and the
// browser. Members are built in declaration order: FQueue and FControlWindow exist before Browser,
// which is declared last and takes both. Browser is also destroyed first, before the queue and
// window it uses.
class TBrowserWindow {
public:
  TBrowserWindow(IEngineLoader& loader, const std::string& engineModulePath)
      : FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
        FBox(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)),
        FControlWindow(FBox),
        Browser(loader, FQueue, engineModulePath) {
    gtk_window_set_default_size(GTK_WINDOW(FWindow.get()), 640, 480);
    gtk_container_add(GTK_CONTAINER(FWindow.get()), FBox);
    gtk_widget_show_all(FWindow.get());
    // Size and visibility changes of the control window are passed on to the browser, so the web
    // view follows the layout.
    FControlWindow.OnResize = [this] { Browser.Resize(); };
    FControlWindow.OnVisibilityChanged = [this] { Browser.VisibleChanged(); };
  }
  // Giving the browser its parent is what starts creating the web view, so every handler must be
  // set before this call.
  void Start() { Browser.SetParent(&FControlWindow); }

private:
  TWindowPtr FWindow;
  GtkWidget* FBox;
  platform::TGLibUiQueue FQueue;
  platform::TGtkControlWindow FControlWindow;

public:
  TEdgeBrowser Browser;
};

// With a module path that cannot load, creation reports E_FAIL. The report comes through the UI
// queue on a later loop turn, never from inside Start.
TEST(EdgeBrowserGui, MissingEngineModuleFailsThroughTheQueue) {
  platform::TDlopenEngineLoader loader;
  TBrowserWindow window(loader, "/nonexistent/libvelarin-engine.so");
  std::optional<HRESULT> completed;
  window.Browser.OnCreateWebViewCompleted = [&](TCustomEdgeBrowser&, HRESULT result) { completed = result; };
  window.Start();
  EXPECT_FALSE(completed.has_value());  // never inside the call that started the creation
  ASSERT_TRUE(RunUntil([&] { return completed.has_value(); }));
  EXPECT_EQ(*completed, E_FAIL);
  EXPECT_FALSE(window.Browser.WebViewCreated());
}

TEST(EdgeBrowserGui, CreatesServesScriptsAndExchangesMessages) {
  platform::TDlopenEngineLoader loader;
  TBrowserWindow window(loader, VELARIN_ENGINE_MODULE_PATH);
  TEdgeBrowser& browser = window.Browser;

  std::optional<HRESULT> created;
  std::optional<bool> navigated;
  std::vector<std::string> titles, messages;
  std::optional<std::string> scriptResult;
  // On completion, the document-created script and a catch-all filter for every resource context
  // are registered. Both must be in place before the pending navigation runs, so the page request
  // reaches OnWebResourceRequested and the early script runs first.
  browser.OnCreateWebViewCompleted = [&](TCustomEdgeBrowser& sender, HRESULT result) {
    created = result;
    sender.DefaultInterface()->AddScriptToExecuteOnDocumentCreated(
        "window.__early = document.readyState + '/' + typeof window.__pageRan;");
    sender.AddWebResourceRequestedFilter("*", TWebResourceContext::All);
  };
  browser.OnWebResourceRequested = [&](TCustomEdgeBrowser& sender, TWebResourceRequestedEventArgs& args) {
    std::shared_ptr<IWebResourceRequest> request;
    std::string uri;
    ASSERT_TRUE(Succeeded(args.ArgsInterface().get_Request(request)));
    request->get_Uri(uri);
    // Only the page's own URI gets a response; any other request is left untouched.
    if (uri != "file:///index.html") return;
    std::shared_ptr<IWebResourceResponse> response;
    // Status 200 and a header in "Name: value" form; EngineModuleTest shows that statuses 99 and
    // 600, and a header without a colon, are refused with E_INVALIDARG.
    sender.EnvironmentInterface()->CreateWebResourceResponse(kPage, 200, "OK", "Content-Type: text/html; charset=utf-8",
                                                             response);
    args.ArgsInterface().put_Response(response);
  };
  browser.OnNavigationCompleted = [&](TCustomEdgeBrowser&, bool success, TWebErrorStatus) { navigated = success; };
  browser.OnDocumentTitleChanged = [&](TCustomEdgeBrowser&, const std::string& title) { titles.push_back(title); };
  browser.OnWebMessageReceived = [&](TCustomEdgeBrowser&, TWebMessageReceivedEventArgs& args) {
    std::string_view json;
    args.ArgsInterface().get_WebMessageAsJson(json);
    messages.emplace_back(json);
  };
  browser.OnExecuteScript = [&](TCustomEdgeBrowser&, HRESULT result, const std::string& json) {
    scriptResult = Succeeded(result) ? json : "failed";
  };

  // A URL given before creation is stored at once, as LastURL shows, and is navigated when
  // creation completes.
  browser.Navigate("file:///index.html");  // before creation: kept and navigated once created
  EXPECT_EQ(browser.LastURL(), "file:///index.html");
  window.Start();
  ASSERT_TRUE(RunUntil([&] { return created.has_value(); }));
  ASSERT_EQ(*created, S_OK);
  EXPECT_EQ(browser.BrowserControlState(), TBrowserControlState::Created);
  EXPECT_FALSE(browser.BrowserVersionInfo().empty());

  // Navigation can finish before or after the page's first message, {"hello":1}, so the wait
  // covers both.
  ASSERT_TRUE(RunUntil([&] { return navigated.has_value() && !messages.empty(); }));
  EXPECT_TRUE(*navigated);
  EXPECT_EQ(browser.LocationURL(), "file:///index.html");
  // The document-start script ran before the page's own script, while the page was loading.
  ASSERT_TRUE(RunUntil([&] { return browser.DocumentTitle() == "early:loading/undefined"; }));
  EXPECT_NE(std::find(titles.begin(), titles.end(), "early:loading/undefined"), titles.end());
  EXPECT_EQ(messages.front(), R"({"hello":1})");

  // The page's listener receives this JSON and posts it back inside "echo", which becomes the
  // second message.
  browser.DefaultInterface()->PostWebMessageAsJson(R"({"x":[1,"two",null]})");
  ASSERT_TRUE(RunUntil([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages.back(), R"({"echo":{"x":[1,"two",null]}})");

  // The script's value comes back serialised as JSON, so 6 * 7 arrives as {"answer":42}.
  browser.ExecuteScript("({answer: 6 * 7})");
  ASSERT_TRUE(RunUntil([&] { return scriptResult.has_value(); }));
  EXPECT_EQ(*scriptResult, R"({"answer":42})");

  browser.SetZoomFactor(1.5);
  EXPECT_NEAR(browser.ZoomFactor(), 1.5, 1e-9);
  EXPECT_TRUE(Succeeded(browser.LastErrorCode()));

  // Closing drops only the web view; the control itself stays in the Created state.
  browser.CloseWebView();
  EXPECT_FALSE(browser.WebViewCreated());
  EXPECT_EQ(browser.BrowserControlState(), TBrowserControlState::Created);
}

}  // namespace
}  // namespace velarin::gui
