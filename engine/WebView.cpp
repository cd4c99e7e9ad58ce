/*
 * TWebView wraps one WebKitWebView for the host. It installs the engine's page scripts and message
 * handler and connects the view's signals to static handlers that carry `this`. It also answers
 * requests of the application's scheme and offers navigation and state calls, which return
 * E_OBJECT_CLOSED once Close has run. The scheme handler finds the owner through qdata on the view
 * and calls shared_from_this on it. Close detaches everything once, and the destructor calls it as
 * well.
 */
#include "engine/WebView.h"

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/PageScripts.h"

#include <cstdio>
#include <utility>

namespace velarin::engine {
namespace {

// Marks a WebKitWebView with the TWebView that serves it, for the scheme handler of the context.
GQuark OwnerQuark() {
  // Created on first use and reused for every set and get, so all calls agree on the key.
  static const GQuark quark = g_quark_from_static_string("velarin-web-view");
  return quark;
}

}  // namespace

std::shared_ptr<TWebView> TWebView::Create(std::shared_ptr<TEnvironment> environment, WebKitWebView* view) {
  std::shared_ptr<TWebView> webView(new TWebView(std::move(environment), view));
  // Signals and qdata are set only now, once the shared_ptr exists, so shared_from_this works in
  // AnswerAppSchemeRequest.
  webView->ConnectSignals();
  return webView;
}

// The view and content manager get an added reference, so they live as long as this object; the
// new cancellable is adopted rather than referenced.
TWebView::TWebView(std::shared_ptr<TEnvironment> environment, WebKitWebView* view)
    : FEnvironment(std::move(environment)),
      FView(platform::RefGObject(view)),
      FContentManager(platform::RefGObject(webkit_web_view_get_user_content_manager(view))),
      FCancellable(platform::AdoptGObject(g_cancellable_new())),
      FSettings(std::make_shared<TBrowserSettings>(webkit_web_view_get_settings(view))) {
  // These come first so that every later document script already finds window.chrome.webview.
  AddAppDocumentScript(FContentManager.get(), MessageRelayScript(), kEngineScriptWorld);
  AddAppDocumentScript(FContentManager.get(), MessageShimScript(), nullptr);
  AddAppDocumentScript(FContentManager.get(), FileLinksScript(), nullptr);
  // Registered in the engine's world, where the relay runs, under the name the detailed signal in
  // ConnectSignals listens to.
  webkit_user_content_manager_register_script_message_handler_with_reply(FContentManager.get(), kMessageHandlerName,
                                                                         kEngineScriptWorld);
}

// Close returns at once when it has already run, so an explicit Close followed by destruction is
// fine.
TWebView::~TWebView() { Close(); }

void TWebView::ConnectSignals() {
  WebKitWebView* view = FView.get();
  // This raw pointer is what AnswerAppSchemeRequest reads back; Close clears it, so later requests
  // for this view are failed.
  g_object_set_qdata(G_OBJECT(view), OwnerQuark(), this);
  const auto connect = [this](gpointer instance, const char* signal, GCallback callback) {
    // Every handler receives `this` as user data; the connections live in FConnections, which
    // Close clears.
    FConnections.emplace_back(instance, signal, callback, this);
  };
  connect(view, "decide-policy", G_CALLBACK(HandleDecidePolicy));
  connect(view, "load-changed", G_CALLBACK(HandleLoadChanged));
  connect(view, "load-failed", G_CALLBACK(HandleLoadFailed));
  connect(view, "load-failed-with-tls-errors", G_CALLBACK(HandleTlsErrors));
  connect(view, "notify::uri", G_CALLBACK(HandleUriChanged));
  connect(view, "notify::title", G_CALLBACK(HandleTitleChanged));
  // The history signal comes from the back-forward list, not from the view.
  connect(webkit_web_view_get_back_forward_list(view), "changed", G_CALLBACK(HandleHistoryChanged));
  connect(view, "create", G_CALLBACK(HandleCreate));
  connect(view, "script-dialog", G_CALLBACK(HandleScriptDialog));
  connect(view, "permission-request", G_CALLBACK(HandlePermissionRequest));
  connect(view, "context-menu", G_CALLBACK(HandleContextMenu));
  connect(view, "enter-fullscreen", G_CALLBACK(HandleEnterFullScreen));
  connect(view, "leave-fullscreen", G_CALLBACK(HandleLeaveFullScreen));
  connect(view, "close", G_CALLBACK(HandleClose));
  connect(view, "web-process-terminated", G_CALLBACK(HandleWebProcessTerminated));
  connect(view, "notify::is-web-process-responsive", G_CALLBACK(HandleResponsiveChanged));
  connect(webkit_web_view_get_inspector(view), "attach", G_CALLBACK(HandleInspectorAttach));
  // The detailed name, such as "script-message-with-reply-received::vlr", limits delivery to
  // messages for this handler.
  const std::string messageSignal = std::string("script-message-with-reply-received::") + kMessageHandlerName;
  connect(FContentManager.get(), messageSignal.c_str(), G_CALLBACK(HandleScriptMessage));
}

void TWebView::Close() {
  // The flag is set first, so a second call, whether from Close or from the destructor, does
  // nothing.
  if (FClosed) return;
  FClosed = true;
  FConnections.clear();
  // Cancels any operation started with FCancellable.
  g_cancellable_cancel(FCancellable.get());
  // From here on, scheme requests from this view find no owner and are failed.
  g_object_set_qdata(G_OBJECT(FView.get()), OwnerQuark(), nullptr);
  webkit_user_content_manager_unregister_script_message_handler_in_world(FContentManager.get(), kMessageHandlerName,
                                                                         kEngineScriptWorld);
  if (FConsoleRelayAdded) {
    webkit_user_content_manager_unregister_script_message_handler(FContentManager.get(), kConsoleHandlerName);
  }
  FSettings->Close();
  // Messages still waiting are dropped with their batches, whose promises the closed page no
  // longer awaits.
  if (FContinueSource != 0) g_source_remove(FContinueSource);
  // Zero marks that no continuation source is pending, so it is never removed twice.
  FContinueSource = 0;
  FIncoming.clear();
}

std::string TWebView::CurrentSource() const {
  const char* uri = webkit_web_view_get_uri(FView.get());
  // A view with no URI gives an empty string; app URIs are turned back into their file form.
  return uri ? FileUriFromAppUri(uri) : std::string();
}

void TWebView::AnswerAppSchemeRequest(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // The qdata is a raw pointer that Close clears; a request with no view or no owner is failed at
  // once.
  auto* owner = view ? static_cast<TWebView*>(g_object_get_qdata(G_OBJECT(view), OwnerQuark())) : nullptr;
  if (!owner) {
    FailUnansweredRequest(request);
    return;
  }
  // Holding a shared_ptr keeps the owner alive while AnswerRequest runs, even if a handler drops
  // every other reference.
  owner->shared_from_this()->AnswerRequest(request);
}

void TWebView::AnswerRequest(WebKitURISchemeRequest* request) {
  // The application's files are for its own pages: a web page shown in the view gets none of
  // them (it could otherwise probe the disk through absolute paths).
  const char* viewUri = webkit_web_view_get_uri(FView.get());
  // While the view shows, say, an https page, every request for the application's scheme is
  // refused and failed.
  if (!viewUri || !IsAppUri(viewUri)) {
    std::fprintf(stderr, "velarin-engine: request for %s refused: \"%s\" is not a page of the application\n",
                 webkit_uri_scheme_request_get_uri(request), viewUri ? viewUri : "(none)");
    FailUnansweredRequest(request);
    return;
  }
  // Whatever the handlers do, the request is finished exactly once: a request left open
  // would keep the page loading for ever.
  std::shared_ptr<TWebResourceResponse> response;
  // Conversions and handlers alike may throw; any exception is reported and treated as no
  // response.
  try {
    const std::string uri = FileUriFromAppUri(webkit_uri_scheme_request_get_uri(request));
    // Filters are matched against the file form of the URI, the same form get_Source reports.
    if (FFilters.Matches(uri)) {
      const char* method = webkit_uri_scheme_request_get_http_method(request);
      // A request without a method is passed on as "GET".
      TWebResourceRequestedEventArgs args(std::make_shared<TWebResourceRequest>(uri, method ? method : "GET"));
      FWebResourceRequested.Raise(args);
      response = args.Response();
    }
  } catch (...) {
    ReportCallbackError("WebResourceRequested", std::current_exception());
    response.reset();
  }
  // Exactly one of Answer and FailUnansweredRequest runs for each request.
  if (response) {
    response->Answer(request);
  } else {
    FailUnansweredRequest(request);
  }
}

HRESULT TWebView::Navigate(const std::string& uri) {
  if (FClosed) return E_OBJECT_CLOSED;
  // A URI with no scheme, such as "index.html", gives E_INVALIDARG.
  if (!g_uri_peek_scheme(uri.c_str())) return E_INVALIDARG;
  const auto appUri = AppUriFromFileUri(uri);
  // File URIs are rewritten to the application's scheme; any other URI is loaded as given.
  webkit_web_view_load_uri(FView.get(), appUri ? appUri->c_str() : uri.c_str());
  return S_OK;
}

HRESULT TWebView::NavigateToString(const std::string& htmlContent) {
  if (FClosed) return E_OBJECT_CLOSED;
  // No base URI is given, so relative links in the HTML have nothing to resolve against.
  webkit_web_view_load_html(FView.get(), htmlContent.c_str(), nullptr);
  return S_OK;
}

HRESULT TWebView::GoBack() {
  if (FClosed) return E_OBJECT_CLOSED;
  webkit_web_view_go_back(FView.get());
  return S_OK;
}

HRESULT TWebView::GoForward() {
  if (FClosed) return E_OBJECT_CLOSED;
  webkit_web_view_go_forward(FView.get());
  return S_OK;
}

HRESULT TWebView::Reload() {
  if (FClosed) return E_OBJECT_CLOSED;
  webkit_web_view_reload(FView.get());
  return S_OK;
}

HRESULT TWebView::Stop() {
  if (FClosed) return E_OBJECT_CLOSED;
  webkit_web_view_stop_loading(FView.get());
  return S_OK;
}

HRESULT TWebView::AddWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) {
  if (FClosed) return E_OBJECT_CLOSED;
  FFilters.Add(uri, context);
  return S_OK;
}

HRESULT TWebView::RemoveWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) {
  if (FClosed) return E_OBJECT_CLOSED;
  // A pattern-context pair that was never added gives E_INVALIDARG.
  return FFilters.Remove(uri, context) ? S_OK : E_INVALIDARG;
}

HRESULT TWebView::get_Settings(std::shared_ptr<IBrowserSettings>& settings) {
  if (FClosed) return E_OBJECT_CLOSED;
  // The caller shares this settings object; Close later closes it through FSettings->Close.
  settings = FSettings;
  return S_OK;
}

HRESULT TWebView::get_DocumentTitle(std::string& title) {
  if (FClosed) return E_OBJECT_CLOSED;
  const char* text = webkit_web_view_get_title(FView.get());
  // A view with no title reports an empty string.
  title = text ? text : "";
  return S_OK;
}

HRESULT TWebView::get_Source(std::string& uri) {
  if (FClosed) return E_OBJECT_CLOSED;
  uri = CurrentSource();
  return S_OK;
}

HRESULT TWebView::get_CanGoBack(bool& value) {
  if (FClosed) return E_OBJECT_CLOSED;
  value = webkit_web_view_can_go_back(FView.get());
  return S_OK;
}

HRESULT TWebView::get_CanGoForward(bool& value) {
  if (FClosed) return E_OBJECT_CLOSED;
  value = webkit_web_view_can_go_forward(FView.get());
  return S_OK;
}

HRESULT TWebView::get_ContainsFullScreenElement(bool& value) {
  if (FClosed) return E_OBJECT_CLOSED;
  // Reports the stored FFullScreen flag rather than asking WebKit.
  value = FFullScreen;
  return S_OK;
}

HRESULT TWebView::get_BrowserProcessId(std::uint32_t& processId) {
  if (FClosed) return E_OBJECT_CLOSED;
  // WebKitGTK does not expose the process ids of its helper processes. 0 is "no process", so
  // nobody waits for or ends a process on the strength of this value.
  processId = 0;
  return S_OK;
}

}  // namespace velarin::engine
