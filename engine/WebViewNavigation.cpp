// Navigation events of the web view.
//
// WebKit's navigation policy decisions come for the main frame and subframes alike, without
// telling which, while its load events concern the main frame only. So a main-frame navigation
// is reported when its load starts (NavigationStarting; cancelling stops the load), with the
// target of the navigation action just decided (the web view's URI still names the previous
// page then when the page itself navigates), and a subframe's when its response arrives
// (FrameNavigationStarting; cancelling ignores it).

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/WebErrorStatus.h"
#include "engine/WebView.h"

#include <utility>

namespace velarin::engine {

gboolean TWebView::HandleDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer data) {
  return GuardCallback("decide-policy", FALSE, [&]() -> gboolean {
    const auto self = static_cast<TWebView*>(data)->shared_from_this();
    return self->DecidePolicy(decision, type);
  });
}

void TWebView::HandleLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  GuardCallback("load-changed", [&] { static_cast<TWebView*>(data)->shared_from_this()->LoadChanged(event); });
}

gboolean TWebView::HandleLoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer data) {
  return GuardCallback("load-failed", FALSE, [&]() -> gboolean {
    const auto self = static_cast<TWebView*>(data)->shared_from_this();
    return self->LoadFailed(uri ? uri : "", error);
  });
}

gboolean TWebView::HandleTlsErrors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags errors,
                                   gpointer data) {
  // load-failed follows and reports it.
  static_cast<TWebView*>(data)->FCertificateStatus = WebErrorStatusOf(errors);
  return FALSE;
}

void TWebView::HandleUriChanged(GObject*, GParamSpec*, gpointer data) {
  GuardCallback("notify::uri", [data] {
    const auto self = static_cast<TWebView*>(data)->shared_from_this();
    const char* uri = webkit_web_view_get_uri(self->FView.get());
    if (!uri || !*uri) return;
    // WebKit tells the same URI again around failed loads: one change.
    std::string source = FileUriFromAppUri(uri);
    if (source == self->FLastSource) return;
    self->FLastSource = std::move(source);
    // A change while nothing loads is a navigation within the document (fragment, history API).
    TSourceChangedEventArgs args(webkit_web_view_is_loading(self->FView.get()));
    self->FSourceChanged.Raise(args);
  });
}

void TWebView::HandleTitleChanged(GObject*, GParamSpec*, gpointer data) {
  GuardCallback("notify::title", [data] {
    TEmptyEventArgs args;
    static_cast<TWebView*>(data)->shared_from_this()->FDocumentTitleChanged.Raise(args);
  });
}

void TWebView::HandleHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
  GuardCallback("back-forward list changed", [data] {
    TEmptyEventArgs args;
    static_cast<TWebView*>(data)->shared_from_this()->FHistoryChanged.Raise(args);
  });
}

bool TWebView::DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    FLastAction = {uri ? uri : "", webkit_navigation_action_is_user_gesture(action) != FALSE};
    // WebKit loads its error page without a decision: a decision means a real navigation.
    FErrorPageUri.reset();
    return false;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return DecideFrameResponse(response);
  }
  return false;
}

bool TWebView::DecideFrameResponse(WebKitResponsePolicyDecision* decision) {
  const char* rawUri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  const std::string uri = rawUri ? rawUri : "";
  TNavigationStartingEventArgs args(FileUriFromAppUri(uri), false, false, ++FLastNavigationId);
  FFrameNavigationStarting.Raise(args);
  if (!args.Cancelled() || FClosed) return false;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

void TWebView::LoadChanged(WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      LoadStarted();
      break;
    case WEBKIT_LOAD_REDIRECTED:
      if (!FInErrorPage) {
        const char* uri = webkit_web_view_get_uri(FView.get());
        RaiseNavigationStarting(uri ? uri : "", true, false);
      }
      break;
    case WEBKIT_LOAD_COMMITTED: {
      ++FDocument;
      TContentLoadingEventArgs args(FInErrorPage, FNavigationId);
      FContentLoading.Raise(args);
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      // A failed load was reported by load-failed, its error page belongs to it.
      if (!FLoadFailed && !FInErrorPage) RaiseNavigationCompleted(true, TWebErrorStatus::Unknown);
      break;
  }
}

void TWebView::LoadStarted() {
  const char* rawUri = webkit_web_view_get_uri(FView.get());
  const std::string uri = rawUri ? rawUri : "";
  FLoadFailed = false;
  FCertificateStatus.reset();
  FInErrorPage = FErrorPageUri && *FErrorPageUri == uri;
  FErrorPageUri.reset();
  const TPendingAction action = std::exchange(FLastAction, {});
  if (FInErrorPage) return;

  FNavigationId = ++FLastNavigationId;
  RaiseNavigationStarting(action.Uri.empty() ? uri : action.Uri, false, action.UserGesture);
}

bool TWebView::LoadFailed(const std::string& failingUri, const GError* error) {
  FLoadFailed = true;
  RaiseNavigationCompleted(false, FCertificateStatus.value_or(WebErrorStatusOf(error)));
  if (FClosed || !FSettings->BuiltInErrorPageEnabled()) return true;
  if (!ShowsNoErrorPage(error)) FErrorPageUri = failingUri;
  return false;  // WebKit's own handler shows its error page
}

void TWebView::RaiseNavigationStarting(const std::string& uri, bool redirected, bool userInitiated) {
  TNavigationStartingEventArgs args(FileUriFromAppUri(uri), userInitiated, redirected, FNavigationId);
  FNavigationStarting.Raise(args);
  // The stopped load fails as cancelled, which NavigationCompleted reports.
  if (args.Cancelled() && !FClosed) webkit_web_view_stop_loading(FView.get());
}

void TWebView::RaiseNavigationCompleted(bool success, TWebErrorStatus status) {
  TNavigationCompletedEventArgs args(success, status, FNavigationId);
  FNavigationCompleted.Raise(args);
}

}  // namespace velarin::engine
