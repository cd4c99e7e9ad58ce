// Pages served through the application scheme and the navigation events around them.

#include "GuiTestSupport.h"

#include <algorithm>

namespace velarin::gui {
namespace {

using WebViewNavigationTest = BrowserFixture;

TEST_F(WebViewNavigationTest, AFilePageLoadsFromTheHostWithItsEventsInOrder) {
  // The page has no subresources, so this one URI should be the only request.
  Serve("file:///index.html", "<html><head><title>Start</title></head><body>Hello from the host</body></html>");
  std::vector<std::string> events;
  std::uint64_t startedId = 0, loadingId = 0, completedId = 0;
  TScopedHandler<INavigationStartingEventArgs> starting(FWebView->NavigationStarting(), [&](auto& args) {
    std::string uri;
    // Initialized to true, so a getter that fails would leave a visible " user" or " redirected"
    // in the log.
    bool user = true, redirected = true;
    args.get_Uri(uri);
    args.get_IsUserInitiated(user);
    args.get_IsRedirected(redirected);
    args.get_NavigationId(startedId);
    events.push_back("starting " + uri + (user ? " user" : "") + (redirected ? " redirected" : ""));
  });
  TScopedHandler<ISourceChangedEventArgs> source(FWebView->SourceChanged(), [&](auto& args) {
    bool newDocument = false;
    args.get_IsNewDocument(newDocument);
    events.emplace_back(newDocument ? "source new" : "source same");
  });
  TScopedHandler<IContentLoadingEventArgs> loading(FWebView->ContentLoading(), [&](auto& args) {
    // Starts as true, so a getter that fails would log "loading error page".
    bool errorPage = true;
    args.get_IsErrorPage(errorPage);
    args.get_NavigationId(loadingId);
    events.emplace_back(errorPage ? "loading error page" : "loading");
  });
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(), [&](auto& args) {
    bool success = false;
    args.get_IsSuccess(success);
    args.get_NavigationId(completedId);
    events.emplace_back(success ? "completed" : "failed");
  });

  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // SourceChanged comes before NavigationStarting in the expected order. A programmatic Navigate
  // is neither user-initiated nor redirected.
  EXPECT_EQ(events, (std::vector<std::string>{"source new", "starting file:///index.html", "loading", "completed"}));
  EXPECT_NE(startedId, 0u);
  // All three events of one navigation carry the same nonzero id.
  EXPECT_EQ(loadingId, startedId);
  EXPECT_EQ(completedId, startedId);
  EXPECT_EQ(FRequests, (std::vector<std::string>{"file:///index.html"}));

  std::string uri;
  ASSERT_EQ(FWebView->get_Source(uri), S_OK);
  EXPECT_EQ(uri, "file:///index.html");
  TitleBecomes("Start");  // WebKit reports the title after the load
  // Script results are JSON, so a string comes back in quotes.
  EXPECT_EQ(Evaluate("document.body.textContent").Json, "\"Hello from the host\"");
}

TEST_F(WebViewNavigationTest, ThePageFetchesItsOwnFilesAndFileLinksComeBackThroughTheHost) {
  Serve("file:///index.html",
        "<html><body><a id='next' href='file:///second.html'>next</a><script>"
        "fetch('data/list.json').then(r => r.json()).then(d => { document.title = 'items:' + d.items.length; },"
        " e => { document.title = 'failed:' + e; });"
        "</script></body></html>");
  Serve("file:///data/list.json", R"({"items":[1,2,3]})", "application/json");
  Serve("file:///second.html", "<html><head><title>Second</title></head><body>second page</body></html>");

  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // "items:3" shows the fetch was answered by the host and its JSON parsed. A rejected fetch would
  // set "failed:..." instead.
  TitleBecomes("items:3");

  // An absolute file: link of the page must not read the disk but come through the host.
  // (WebKit itself drops "file:" navigations a page starts; the engine routes clicked links.)
  bool done = false, success = false;
  std::string startedUri;
  // Registered after the first load, so only the navigation started by the click is recorded.
  TScopedHandler<INavigationStartingEventArgs> starting(FWebView->NavigationStarting(),
                                                        [&](auto& args) { args.get_Uri(startedUri); });
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(), [&](auto& args) {
    done = true;
    args.get_IsSuccess(success);
  });
  // The trailing 1 gives the script a plain result. The navigation the click starts is awaited
  // separately below.
  ASSERT_EQ(Evaluate("document.getElementById('next').click(); 1").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_TRUE(success);
  EXPECT_EQ(startedUri, "file:///second.html");
  std::string uri;
  FWebView->get_Source(uri);
  EXPECT_EQ(uri, "file:///second.html");
  EXPECT_EQ(Evaluate("document.body.textContent").Json, "\"second page\"");
  // Exactly one request for the second page, which shows it came through the host handler.
  EXPECT_EQ(std::count(FRequests.begin(), FRequests.end(), "file:///second.html"), 1);
}

TEST_F(WebViewNavigationTest, AFileNobodyAnswersFailsOnceWithoutHanging) {
  int completions = 0;
  // success starts true, so the check below only passes if the completion reported a failure.
  bool success = true, errorPageLoaded = false;
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(), [&](auto& args) {
    ++completions;
    args.get_IsSuccess(success);
  });
  TScopedHandler<IContentLoadingEventArgs> loading(FWebView->ContentLoading(),
                                                   [&](auto& args) { args.get_IsErrorPage(errorPageLoaded); });
  ASSERT_EQ(FWebView->Navigate("file:///missing.html"), S_OK);
  // The built-in error page is on by default: WebKit shows it after the failure.
  ASSERT_TRUE(RunUntil([&] { return completions > 0 && errorPageLoaded; }));
  // Runs anything still pending, so a second NavigationCompleted would be counted.
  DrainMainContext();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(success);
  // The request reached the handler even though FFiles had no entry for it.
  EXPECT_EQ(FRequests, (std::vector<std::string>{"file:///missing.html"}));

  // Without the error page the failure is all there is.
  ASSERT_EQ(FSettings->put_IsBuiltInErrorPageEnabled(false), S_OK);
  // NavigateAndWait returns false for a failed navigation. A timeout would also return false, but
  // it fails its own EXPECT as well.
  EXPECT_FALSE(NavigateAndWait("file:///also-missing.html"));
}

TEST_F(WebViewNavigationTest, FilesOutsideTheFilterFailAndRemovingTheFilterStopsTheEvent) {
  // Removes the fixture's catch-all filter, so only the narrower filter below applies.
  ASSERT_EQ(FWebView->RemoveWebResourceRequestedFilter("*", TWebResourceContext::All), S_OK);
  ASSERT_EQ(FWebView->AddWebResourceRequestedFilter("file:///app/*", TWebResourceContext::Document), S_OK);
  Serve("file:///app/index.html", "<title>In</title>");
  Serve("file:///outside.html", "<title>Out</title>");
  EXPECT_TRUE(NavigateAndWait("file:///app/index.html"));
  // outside.html is in FFiles but outside the filter, so the handler never sees it and the load
  // fails.
  EXPECT_FALSE(NavigateAndWait("file:///outside.html"));
  EXPECT_EQ(FRequests, (std::vector<std::string>{"file:///app/index.html"}));
  // The filter was added for Document, not All, so removing it with All matches nothing and
  // returns E_INVALIDARG.
  EXPECT_EQ(FWebView->RemoveWebResourceRequestedFilter("file:///app/*", TWebResourceContext::All), E_INVALIDARG);
}

TEST_F(WebViewNavigationTest, CancellingNavigationStartingStopsTheLoad) {
  Serve("file:///index.html", "<title>Never</title>");
  // completedId starts different from startedId, so equality later shows the completion belongs to
  // the cancelled navigation.
  std::uint64_t startedId = 0, completedId = 1;
  TWebErrorStatus status = TWebErrorStatus::Unknown;
  TScopedHandler<INavigationStartingEventArgs> starting(FWebView->NavigationStarting(), [&](auto& args) {
    args.get_NavigationId(startedId);
    args.put_Cancel(true);
  });
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(), [&](auto& args) {
    args.get_NavigationId(completedId);
    args.get_WebErrorStatus(status);
  });
  EXPECT_FALSE(NavigateAndWait("file:///index.html"));
  // The cancelled navigation still completes, with OperationCanceled as its status.
  EXPECT_EQ(status, TWebErrorStatus::OperationCanceled);
  EXPECT_EQ(completedId, startedId);
  std::string title;
  FWebView->get_DocumentTitle(title);
  // The served page never replaced the current document.
  EXPECT_NE(title, "Never");
}

TEST_F(WebViewNavigationTest, StringsAndHistoryNavigate) {
  bool historyChanged = false;
  TScopedHandler<TEmptyEventArgs> history(FWebView->HistoryChanged(), [&](auto&) { historyChanged = true; });
  Serve("file:///a.html", "<title>A</title>");
  Serve("file:///b.html", "<title>B</title>");
  ASSERT_TRUE(NavigateAndWait("file:///a.html"));
  ASSERT_TRUE(NavigateAndWait("file:///b.html"));
  EXPECT_TRUE(historyChanged);
  // Initialized opposite to the expected values, so the getters must actually set them.
  bool canGoBack = false, canGoForward = true;
  ASSERT_EQ(FWebView->get_CanGoBack(canGoBack), S_OK);
  ASSERT_EQ(FWebView->get_CanGoForward(canGoForward), S_OK);
  EXPECT_TRUE(canGoBack);
  EXPECT_FALSE(canGoForward);

  bool done = false;
  // Added only now, so done reflects just the GoBack and string navigations that follow.
  TScopedHandler<INavigationCompletedEventArgs> completed(FWebView->NavigationCompleted(), [&](auto&) { done = true; });
  ASSERT_EQ(FWebView->GoBack(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  std::string uri;
  FWebView->get_Source(uri);
  EXPECT_EQ(uri, "file:///a.html");

  // Reset so the wait below is for the NavigateToString load only.
  done = false;
  ASSERT_EQ(FWebView->NavigateToString("<html><head><title>From text</title></head></html>"), S_OK);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  TitleBecomes("From text");
  // Rejected synchronously, with no navigation started.
  EXPECT_EQ(FWebView->Navigate("not a uri"), E_INVALIDARG);
}

TEST_F(WebViewNavigationTest, FrameNavigationsAreReportedAndCanBeCancelled) {
  Serve("file:///index.html", "<title>frames</title><iframe id='allowed' src='frame.html'></iframe>");
  Serve("file:///frame.html", "<body>inner</body>");
  Serve("file:///blocked.html", "<body>blocked</body>");
  std::vector<std::string> frames;
  // Exactly one entry is awaited after the top-level load, so that load is expected not to be
  // reported through this event.
  TScopedHandler<INavigationStartingEventArgs> starting(FWebView->FrameNavigationStarting(), [&](auto& args) {
    std::string uri;
    args.get_Uri(uri);
    frames.push_back(uri);
    if (uri == "file:///blocked.html") args.put_Cancel(true);
  });
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  ASSERT_TRUE(RunUntil([&] { return frames.size() == 1; }));
  EXPECT_EQ(frames[0], "file:///frame.html");
  // Polled until the frame's document has loaded. Each attempt runs a fresh Evaluate.
  EXPECT_TRUE(RunUntil([&] {
    return Evaluate("document.getElementById('allowed').contentDocument.body.textContent").Json == "\"inner\"";
  }));

  // Setting src starts a frame navigation that the handler cancels.
  ASSERT_EQ(Evaluate("document.getElementById('allowed').src = 'blocked.html'; 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return frames.size() == 2; }));
  EXPECT_EQ(frames[1], "file:///blocked.html");
  // The cancelled frame navigation leaves the earlier frame content in place.
  EXPECT_EQ(Evaluate("document.getElementById('allowed').contentDocument.body.textContent").Json, "\"inner\"");
}

TEST_F(WebViewNavigationTest, NavigationsWithinTheDocumentChangeOnlyTheSource) {
  Serve("file:///index.html", "<title>spa</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  std::vector<bool> changes;
  int starts = 0;
  TScopedHandler<ISourceChangedEventArgs> source(FWebView->SourceChanged(), [&](auto& args) {
    bool newDocument = true;
    args.get_IsNewDocument(newDocument);
    changes.push_back(newDocument);
  });
  // Counts NavigationStarting, to show that pushState starts no navigation.
  TScopedHandler<INavigationStartingEventArgs> starting(FWebView->NavigationStarting(), [&](auto&) { ++starts; });
  ASSERT_EQ(Evaluate("history.pushState({}, '', 'view/2'); 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return !changes.empty(); }));
  // One SourceChanged, with IsNewDocument false.
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_EQ(starts, 0);
  std::string uri;
  FWebView->get_Source(uri);
  EXPECT_EQ(uri, "file:///view/2");
}

TEST_F(WebViewNavigationTest, TitleChangesAreReported) {
  Serve("file:///index.html", "<title>Before</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  // The initial title is awaited first, so that change is not counted once the handler is in
  // place.
  ASSERT_TRUE(TitleBecomes("Before"));
  std::vector<std::string> titles;
  TScopedHandler<TEmptyEventArgs> changed(FWebView->DocumentTitleChanged(), [&](auto&) {
    std::string title;
    FWebView->get_DocumentTitle(title);
    titles.push_back(title);
  });
  ASSERT_EQ(Evaluate("document.title = 'After'; 0").Result, S_OK);
  ASSERT_TRUE(RunUntil([&] { return !titles.empty(); }));
  // Exactly one event for the one assignment.
  EXPECT_EQ(titles, (std::vector<std::string>{"After"}));
}

}  // namespace
}  // namespace velarin::gui
