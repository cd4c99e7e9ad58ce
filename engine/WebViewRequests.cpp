// The page's requests to the web view: new windows, script dialogs, permissions, context menus,
// full screen, closing; and the web process's failures.

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/DefaultWindow.h"
#include "engine/WebView.h"

namespace velarin::engine {
namespace {

// Alert and any dialog type not listed in the switch both end up as Alert.
TScriptDialogKind DialogKindOf(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      return TScriptDialogKind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return TScriptDialogKind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      return TScriptDialogKind::BeforeUnload;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  return TScriptDialogKind::Alert;
}

// Screen capture is tested before camera and microphone, so it reports Unknown. A request for both
// video and audio reports Camera, because video is tested first. Permission types not listed here
// also report Unknown.
TPermissionKind PermissionKindOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return TPermissionKind::Geolocation;
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return TPermissionKind::Notifications;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return TPermissionKind::ClipboardRead;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media)) return TPermissionKind::Unknown;
    if (webkit_user_media_permission_is_for_video_device(media)) return TPermissionKind::Camera;
    if (webkit_user_media_permission_is_for_audio_device(media)) return TPermissionKind::Microphone;
  }
  return TPermissionKind::Unknown;
}

}  // namespace

// Returning nullptr, which is also what GuardCallback gives back when the handler throws, tells
// WebKit that no new view was created.
GtkWidget* TWebView::HandleCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  return GuardCallback("create", static_cast<GtkWidget*>(nullptr),
                       [&] { return static_cast<TWebView*>(data)->shared_from_this()->CreateNewWindow(action); });
}

gboolean TWebView::HandleScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  return GuardCallback("script-dialog", FALSE, [&]() -> gboolean {
    return static_cast<TWebView*>(data)->shared_from_this()->OpenScriptDialog(dialog);
  });
}

gboolean TWebView::HandlePermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  return GuardCallback("permission-request", FALSE, [&]() -> gboolean {
    return static_cast<TWebView*>(data)->shared_from_this()->DecidePermission(request);
  });
}

// This handler is not guarded. It only reads a setting and raises no event.
gboolean TWebView::HandleContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                     gpointer data) {
  // TRUE keeps WebKit from showing its menu.
  return !static_cast<TWebView*>(data)->FSettings->DefaultContextMenusEnabled();
}

// SetFullScreen raises ContainsFullScreenElementChanged only when the state really changes, so a
// repeated enter or leave signal raises nothing.
gboolean TWebView::HandleEnterFullScreen(WebKitWebView*, gpointer data) {
  GuardCallback("enter-fullscreen", [data] { static_cast<TWebView*>(data)->shared_from_this()->SetFullScreen(true); });
  return FALSE;  // WebKit makes the toplevel window full screen
}

gboolean TWebView::HandleLeaveFullScreen(WebKitWebView*, gpointer data) {
  GuardCallback("leave-fullscreen", [data] { static_cast<TWebView*>(data)->shared_from_this()->SetFullScreen(false); });
  return FALSE;
}

void TWebView::HandleClose(WebKitWebView*, gpointer data) {
  GuardCallback("close", [data] {
    TEmptyEventArgs args;
    static_cast<TWebView*>(data)->shared_from_this()->FWindowCloseRequested.Raise(args);
  });
}

void TWebView::HandleWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  GuardCallback("web-process-terminated", [data] {
    TProcessFailedEventArgs args(TProcessFailedKind::RenderProcessExited);
    static_cast<TWebView*>(data)->shared_from_this()->FProcessFailed.Raise(args);
  });
}

// Only a change to unresponsive is reported. When the process becomes responsive again, no event
// is raised.
void TWebView::HandleResponsiveChanged(GObject*, GParamSpec*, gpointer data) {
  GuardCallback("notify::is-web-process-responsive", [data] {
    const auto self = static_cast<TWebView*>(data)->shared_from_this();
    if (webkit_web_view_get_is_web_process_responsive(self->FView.get())) return;
    TProcessFailedEventArgs args(TProcessFailedKind::RenderProcessUnresponsive);
    self->FProcessFailed.Raise(args);
  });
}

// A handler may set Handled, or close the view while the event is raised. In either case no window
// is created. Otherwise the default window is opened for WebKit to load into.
GtkWidget* TWebView::CreateNewWindow(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  TNewWindowRequestedEventArgs args(FileUriFromAppUri(uri ? uri : ""),
                                    webkit_navigation_action_is_user_gesture(action) != FALSE);
  FNewWindowRequested.Raise(args);
  // FClosed is checked after Raise because a subscriber may have closed the view during the event.
  if (args.Handled() || FClosed) return nullptr;
  return OpenDefaultWindow(FView.get());
}

// With default dialogs enabled this returns false, so WebKit shows its own dialog. Otherwise the
// application answers through the event, and returning true tells WebKit the dialog has been
// handled.
bool TWebView::OpenScriptDialog(WebKitScriptDialog* dialog) {
  if (FSettings->DefaultScriptDialogsEnabled()) return false;
  const TScriptDialogKind kind = DialogKindOf(dialog);
  const char* message = webkit_script_dialog_get_message(dialog);
  // The default text is read only for prompts. Other kinds pass an empty string.
  const char* defaultText =
      kind == TScriptDialogKind::Prompt ? webkit_script_dialog_prompt_get_default_text(dialog) : nullptr;
  TScriptDialogOpeningEventArgs args(CurrentSource(), kind, message ? message : "", defaultText ? defaultText : "");
  FScriptDialogOpening.Raise(args);
  // Without Accept the dialog counts as cancelled: confirm() gives false, prompt() null.
  switch (kind) {
    case TScriptDialogKind::Confirm:
    case TScriptDialogKind::BeforeUnload:
      // A before-unload dialog is answered through the confirm setter. Accepting it lets the page
      // be left.
      webkit_script_dialog_confirm_set_confirmed(dialog, args.Accepted());
      break;
    case TScriptDialogKind::Prompt:
      if (args.Accepted()) webkit_script_dialog_prompt_set_text(dialog, args.ResultText().c_str());
      break;
    case TScriptDialogKind::Alert:
      break;
  }
  return true;
}

// Allow and Deny answer the request here and return true. Default leaves the request to WebKit.
bool TWebView::DecidePermission(WebKitPermissionRequest* request) {
  TPermissionRequestedEventArgs args(CurrentSource(), PermissionKindOf(request));
  FPermissionRequested.Raise(args);
  switch (args.State()) {
    case TPermissionState::Allow:
      webkit_permission_request_allow(request);
      return true;
    case TPermissionState::Deny:
      webkit_permission_request_deny(request);
      return true;
    case TPermissionState::Default:
      break;
  }
  return false;  // WebKit's own handling, which denies
}

void TWebView::SetFullScreen(bool fullScreen) {
  // The stored flag is updated only on a real change, so ContainsFullScreenElement and the event
  // stay in step.
  if (FFullScreen == fullScreen) return;
  FFullScreen = fullScreen;
  TEmptyEventArgs args;
  FFullScreenChanged.Raise(args);
}

}  // namespace velarin::engine
