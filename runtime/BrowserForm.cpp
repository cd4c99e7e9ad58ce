/*
 * Builds the page host's GTK box and browser control, then reacts to the control's events. Once
 * the web view exists, it installs the document scripts and settings and navigates to the start
 * page. Every resource request is resolved against the archive or the disk and answered with bytes
 * or an error page, and new-window, permission, navigation and process-end events are decided here
 * too. Reloads and error pages are posted through the UI queue, guarded by a weak pointer to the
 * form. A pulse timer drives the progress bar until a navigation completes, and it must be gone
 * before the bar is released.
 */
#include "runtime/BrowserForm.h"

#include "core/pagehost/DocumentScript.h"
#include "core/pagehost/ErrorPage.h"
#include "core/pagehost/NewWindowCommand.h"
#include "core/pagehost/ResourceResolver.h"
#include "platform/ExecutablePath.h"
#include "platform/ProcessLaunch.h"
#include "resources/ExternalScript.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace velarin::runtime {

namespace {

// Matches the CSS min-height below, so the size request and the theme agree on a 4-pixel bar.
constexpr int kProgressBarHeight = 4;
// The bar moves one pulse step every 100 ms, ten times a second, while the timer runs.
constexpr guint kPulseIntervalMs = 100;
constexpr const char* kProgressBarStyle =
    "progressbar trough, progressbar progress { min-height: 4px; border-radius: 0; }";

// Gives nothing when the file cannot be opened or a read fails; an empty file gives an empty
// string, which is served as an empty 200 answer.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

void StyleProgressBar(GtkWidget* bar) {
  auto provider = platform::AdoptGObject(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kProgressBarStyle, -1, nullptr);
  // The provider is added at application priority, so these rules win over the theme's. The style
  // context keeps the provider, so releasing the local reference at the end of the function is
  // fine.
  gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // A width of -1 leaves the natural width, so the bar spans whatever the box gives it.
  gtk_widget_set_size_request(bar, -1, kProgressBarHeight);
}

}  // namespace

// AppDirPath ends with "/", so the resolver can join names to it directly.
TBrowserForm::TBrowserForm(IEngineLoader& loader, IUiQueue& queue, const std::string& engineModulePath)
    : AppDirPath(platform::RunningExecutablePath().parent_path().string() + "/"),
      FQueue(queue),
      FBox(platform::RefGObject(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      FProgressBar(platform::RefGObject(gtk_progress_bar_new())) {
  StyleProgressBar(FProgressBar.get());
  // Packed from the end, so the control's own window, added later, sits above it.
  gtk_box_pack_end(GTK_BOX(FBox.get()), FProgressBar.get(), FALSE, FALSE, 0);
  gtk_widget_show_all(FBox.get());
  // The timer gets the raw bar widget as its data, so it must be removed while FProgressBar still
  // holds the widget.
  FPulseSource = g_timeout_add(kPulseIntervalMs, PulseProgress, FProgressBar.get());

  FControlWindow = std::make_unique<platform::TGtkControlWindow>(FBox.get());
  FEdgeBrowser = std::make_unique<TEdgeBrowser>(loader, queue, engineModulePath);
  TEdgeBrowser& browser = *FEdgeBrowser;
  // All handlers are set before SetParent. Creation starts only once the box is in a window, so no
  // completion report can arrive unhandled.
  browser.OnNewWindowRequested = [this](TCustomEdgeBrowser&, TNewWindowRequestedEventArgs& args) {
    EdgeBrowserNewWindowRequested(args);
  };
  browser.OnCreateWebViewCompleted = [this](TCustomEdgeBrowser&, engine::HRESULT result) {
    EdgeBrowserCreateWebViewCompleted(result);
  };
  browser.OnWebResourceRequested = [this](TCustomEdgeBrowser&, TWebResourceRequestedEventArgs& args) {
    EdgeBrowserWebResourceRequested(args);
  };
  browser.OnNavigationStarting = [this](TCustomEdgeBrowser&, TNavigationStartingEventArgs& args) {
    // If the address cannot be read, it is cleared, so the completion that follows treats the
    // navigation as one with no known address and shows no error page for it.
    if (args.ArgsInterface().get_Uri(FNavigatingUri) < 0) FNavigatingUri.clear();
  };
  browser.OnNavigationCompleted = [this](TCustomEdgeBrowser&, bool success, engine::TWebErrorStatus status) {
    EdgeBrowserNavigationCompleted(success, status);
  };
  browser.OnProcessFailed = [this](TCustomEdgeBrowser&, engine::TProcessFailedKind kind) {
    EdgeBrowserProcessFailed(kind);
  };
  browser.OnPermissionRequested = [this](TCustomEdgeBrowser&, TPermissionRequestedEventArgs& args) {
    EdgeBrowserPermissionRequested(args);
  };

  platform::TGtkControlWindow& window = *FControlWindow;
  window.OnResize = [&browser] { browser.Resize(); };
  window.OnVisibilityChanged = [&browser] { browser.VisibleChanged(); };
  window.OnMinimize = [&browser] { browser.SystemCommand(TSystemCommand::Minimize); };
  window.OnRestore = [&browser] { browser.SystemCommand(TSystemCommand::Restore); };
  browser.SetParent(FControlWindow.get());
}

// The order matters. The development loop uses the browser, so it goes first. The browser goes
// while the control window it was parented to still exists. The timer is removed here, in the
// body, before the members, and with them the bar it pulses, are released.
TBrowserForm::~TBrowserForm() {
  FDevelopmentLoop.reset();
  FEdgeBrowser.reset();
  FControlWindow.reset();
  StopProgress();
}

// Returning G_SOURCE_CONTINUE keeps the timer alive; only StopProgress removes it, by its id.
gboolean TBrowserForm::PulseProgress(gpointer bar) {
  gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
  return G_SOURCE_CONTINUE;
}

// Before the web view exists there is no interface, and the message is dropped.
void TBrowserForm::PostWebMessageAsJson(const std::string& json) {
  if (auto webView = FEdgeBrowser->DefaultInterface()) webView->PostWebMessageAsJson(json);
}

// Focus goes to the window holding the box first, then into the control, so key events reach the
// page.
void TBrowserForm::FocusPage() {
  if (GtkWidget* container = gtk_widget_get_parent(FBox.get())) gtk_widget_grab_focus(container);
  FEdgeBrowser->SetFocus();
}

// Resetting the id to 0 makes later calls do nothing. After a navigation has completed, the
// destructor's call therefore does not remove an id GLib has already dropped.
void TBrowserForm::StopProgress() {
  if (FPulseSource != 0) g_source_remove(FPulseSource);
  FPulseSource = 0;
}

// A negative HRESULT means the web view was not created; nothing is installed and no page is
// loaded.
void TBrowserForm::EdgeBrowserCreateWebViewCompleted(engine::HRESULT result) {
  if (result < 0) return;
  // First, so that the author's script already finds the media addresses mapped.
  if (auto webView = FEdgeBrowser->DefaultInterface(); webView && HandleRequests) {
    if (const std::string media = FMedia.DocumentScript(); !media.empty()) {
      webView->AddScriptToExecuteOnDocumentCreated(media);
    }
  }
  // Installed after the media script and before any navigation, so every document, including the
  // start page, gets it.
  const std::string script =
      BuildDocumentScript(WithExternal, IsRuntime, resources::VLR_EXTERNAL_JAVASCRIPT, WebviewJavascript);
  if (auto webView = FEdgeBrowser->DefaultInterface()) webView->AddScriptToExecuteOnDocumentCreated(script);
  ApplySettings();
  // Created only here because the loop subscribes to the control's events, which needs the web
  // view.
  if (!DevelopmentAppDir.empty()) {
    FDevelopmentLoop = std::make_unique<TDevelopmentLoop>(*FEdgeBrowser, DevelopmentAppDir);
  }
  // Added before the first Navigate, so the start page's own request already reaches
  // EdgeBrowserWebResourceRequested. "*" with All covers every address and resource kind.
  FEdgeBrowser->AddWebResourceRequestedFilter("*", engine::TWebResourceContext::All);
  if (!StartPageURL.empty()) FEdgeBrowser->Navigate(StartPageURL);
  // Keys go to the page from the start, as in any program whose window is its document.
  FocusPage();
}

// Scripts and web messages are always on, because the bridge talks to the page through them; zoom,
// the inspector and context menus follow the configuration.
void TBrowserForm::ApplySettings() {
  auto settings = FEdgeBrowser->SettingsInterface();
  if (!settings) return;
  settings->put_IsScriptEnabled(true);
  settings->put_IsStatusBarEnabled(false);
  settings->put_IsWebMessageEnabled(true);
  // The page host shows its own error pages, which lead back to the application.
  settings->put_IsBuiltInErrorPageEnabled(false);
  settings->put_IsZoomControlEnabled(AllowZoom);
  settings->put_AreDevToolsEnabled(AllowDebug);
  settings->put_AreDefaultContextMenusEnabled(AllowContextMenu);
}

// If the request or its address cannot be read, the handler returns without setting any response.
void TBrowserForm::EdgeBrowserWebResourceRequested(TWebResourceRequestedEventArgs& args) {
  std::shared_ptr<engine::IWebResourceRequest> request;
  std::string uri;
  if (args.ArgsInterface().get_Request(request) < 0 || !request || request->get_Uri(uri) < 0) return;

  // The resolver picks one of three sources from the address, HandleRequests, the application
  // folder's name and the executable's folder.
  const TResourceLookup lookup(ExeZip);
  const TResourceSource source = ResolveResourceRequest(uri, {HandleRequests, AppDirName, AppDirPath}, lookup);
  std::string bytes;
  switch (source.Kind) {
    case TResourceSourceKind::NotHandled:
      // An application address that names nothing gets a real 404, as from a web server: fetch
      // sees the status, elements their error event, and a document a page that leads back.
      if (!HandleRequests || !IsApplicationPage(uri)) return;
      // Addresses made by LoadFailurePageUrl, which NavigateLater loads, are answered with the
      // error page they describe. They get status 200 so they show as an ordinary document.
      if (const auto failure = ParseLoadFailurePageUrl(uri)) {
        Answer(args, BuildErrorPage(failure->Uri, failure->What, HomePageURL), 200, "OK",
               ResourceResponseHeaders("text/html"));
      } else {
        AnswerFailure(args, uri, 404, "Not Found", "Page not found");
      }
      return;
    case TResourceSourceKind::ArchiveEntry:
      // A damaged entry is never served in part as if it were whole.
      if (!ExeZip->ExtractToStream(source.Name, bytes)) {
        AnswerFailure(args, uri, 500, "Internal Server Error", "The application's file is damaged");
        return;
      }
      break;
    case TResourceSourceKind::DiskFile:
      // A disk file that cannot be opened or read gets 403; the resolver has already chosen the
      // path.
      if (auto content = ReadWholeFile(source.Name)) {
        bytes = std::move(*content);
      } else {
        AnswerFailure(args, uri, 403, "Forbidden", "The file cannot be read");
        return;
      }
      break;
  }
  // Only the two successful branches reach this line, with the content type the resolver chose for
  // the name.
  Answer(args, std::move(bytes), 200, "OK", ResourceResponseHeaders(source.ContentType));
}

void TBrowserForm::AnswerFailure(TWebResourceRequestedEventArgs& args, const std::string& uri, int status,
                                 const char* reason, const char* what) {
  std::fprintf(stderr, "velarin: %s: %d %s\n", uri.c_str(), status, reason);
  Answer(args, BuildErrorPage(uri, what, HomePageURL), status, reason, ResourceResponseHeaders("text/html"));
}

// Without an environment, or when the response cannot be made, the request is left unanswered. The
// bytes are moved into the response, not copied.
void TBrowserForm::Answer(TWebResourceRequestedEventArgs& args, std::string bytes, int status, const char* reason,
                          const std::string& headers) {
  auto environment = FEdgeBrowser->EnvironmentInterface();
  if (!environment) return;
  std::shared_ptr<engine::IWebResourceResponse> response;
  if (environment->CreateWebResourceResponse(std::move(bytes), status, reason, headers, response) < 0) return;
  args.ArgsInterface().put_Response(std::move(response));
}

// Outside the runtime, the engine's own handling is left alone. If the address or the gesture flag
// cannot be read, the request is marked handled, so no window opens.
void TBrowserForm::EdgeBrowserNewWindowRequested(TNewWindowRequestedEventArgs& args) {
  if (!IsRuntime) return;
  engine::INewWindowRequestedEventArgs& request = args.ArgsInterface();
  std::string uri;
  bool userGesture = false;
  if (request.get_Uri(uri) < 0 || request.get_IsUserInitiated(userGesture) < 0) {
    request.put_Handled(true);
    return;
  }
  // The policy gets the current page, whether the user started the request, and the time.
  const TNewWindowDecision decision =
      FNewWindowPolicy.Decide(uri, CurrentSource(), userGesture, TNewWindowPolicy::TClock::now());
  switch (decision.Action) {
    case TNewWindowAction::EngineDefault:
      // The request is not marked handled, so the engine acts as it would without this handler.
      return;
    case TNewWindowAction::Block:
      std::fprintf(stderr, "velarin: new window for \"%s\" blocked: %s\n", uri.c_str(), decision.Reason);
      break;
    case TNewWindowAction::StartInstance:
      // Opens the address in a new process of this same executable; the arguments carry the
      // application id and the address.
      platform::StartProcess(platform::RunningExecutablePath(), NewWindowArguments(RuntimeAppID, uri));
      break;
  }
  request.put_Handled(true);
}

void TBrowserForm::EdgeBrowserPermissionRequested(TPermissionRequestedEventArgs& args) {
  // The application's pages get what they ask for; nothing else on the web does.
  std::string uri;
  // If the address cannot be read, the request is denied and the log shows an empty address.
  const bool applicationPage = args.ArgsInterface().get_Uri(uri) >= 0 && IsApplicationPage(uri);
  if (!applicationPage) std::fprintf(stderr, "velarin: permission denied to \"%s\"\n", uri.c_str());
  args.ArgsInterface().put_State(applicationPage ? engine::TPermissionState::Allow : engine::TPermissionState::Deny);
}

void TBrowserForm::NavigateLater(std::string url) {
  // Posted: a load is not started from inside the engine's report of another.
  FQueue.Post([alive = std::weak_ptr<TBrowserForm*>(FAlive), url = std::move(url)] {
    if (const auto self = alive.lock()) (*self)->FEdgeBrowser->Navigate(url);
  });
}

void TBrowserForm::EdgeBrowserProcessFailed(engine::TProcessFailedKind kind) {
  // Every other kind of failure is ignored here.
  if (kind != engine::TProcessFailedKind::RenderProcessExited) return;
  // The page is gone, and with it the application's state in it. Loading the start page again
  // gives the user the application back; a page that ends its process again at once is not
  // loaded in a loop but explained.
  FPageRunning = false;
  if (OnPageEnded) OnPageEnded();
  const auto now = std::chrono::steady_clock::now();
  // Each end is compared with the previous one. For example, ends at 0 s and 25 s both reload the
  // start page, but a further end at 30 s, 5 s after the last, shows the error page.
  const bool again = FLastProcessEnd && now - *FLastProcessEnd < kProcessEndRetryPeriod;
  FLastProcessEnd = now;
  const std::string page = CurrentSource();
  std::fprintf(stderr, "velarin: the web process of %s ended; %s\n", page.c_str(),
               again ? "it ended again at once, so an error page is shown" : "the start page is loaded again");
  NavigateLater(again ? LoadFailurePageUrl(page, "The page stopped working") : StartPageURL);
}

std::string TBrowserForm::CurrentSource() {
  std::string uri;
  // Empty when there is no web view yet or the address cannot be read.
  if (auto webView = FEdgeBrowser->DefaultInterface(); !webView || webView->get_Source(uri) < 0) uri.clear();
  return uri;
}

void TBrowserForm::EdgeBrowserNavigationCompleted(bool success, engine::TWebErrorStatus status) {
  // Runs on every completion, whether it succeeded or not. Only the first one has an effect; after
  // it the timer is gone and the bar is hidden.
  StopProgress();
  gtk_widget_hide(FProgressBar.get());
  // A web address that failed is explained by a page of the application, which leads back to
  // its start page. The application's own addresses answer with such a page themselves.
  // The view may already show the page before, or nothing: the address is the navigation's.
  const std::string failed = std::exchange(FNavigatingUri, std::string());
  if (success) FPageRunning = true;
  // No error page is shown for a success, a cancelled load, an unknown address, or the
  // application's own addresses, which were answered with their error page already.
  if (success || status == engine::TWebErrorStatus::OperationCanceled || failed.empty() || IsApplicationPage(failed)) {
    return;
  }
  std::fprintf(stderr, "velarin: %s: %s\n", failed.c_str(), LoadFailureText(status).c_str());
  // Posted rather than loaded at once, so the new load does not start inside this completion
  // report.
  NavigateLater(LoadFailurePageUrl(failed, LoadFailureText(status)));
}

}  // namespace velarin::runtime
