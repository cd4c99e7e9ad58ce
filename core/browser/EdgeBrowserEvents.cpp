// The browser control's handlers of the engine's events, which raise the control's own events.

#include "core/browser/EdgeBrowser.h"

#include <utility>

namespace velarin {

using namespace engine;

namespace {

using TWeakBrowser = std::weak_ptr<TCustomEdgeBrowser>;

// A value of the event's arguments; a failed read gives false or 0.
template <typename TObject, typename TValue>
TValue ReadArg(TObject& object, HRESULT (TObject::*getter)(TValue&)) {
  // Value-initialised, so a failed read gives false, 0 or an empty string, and the fresh TValue{}
  // returned on failure drops whatever the getter may have written before it failed.
  TValue value{};
  return Succeeded((object.*getter)(value)) ? value : TValue{};
}

// An engine handler that runs `body` with the control, or nothing once the control is gone.
template <typename TBody>
auto Guarded(TWeakBrowser control, TBody body) {
  // The closure holds only a weak pointer, so a subscribed handler does not keep the control
  // alive. Its auto& parameter lets one template serve every engine event's argument type.
  return [control = std::move(control), body = std::move(body)](auto& args) {
    // Events arrive on the user-interface thread, the only one that destroys controls.
    if (TCustomEdgeBrowser* self = control.lock().get()) body(*self, args);
  };
}

// Raises `event` with a wrapper around the engine's arguments, alive only during the call.
template <typename TWrapper>
auto Wrapped(TWeakBrowser control, std::function<void(TCustomEdgeBrowser&, TWrapper&)> TCustomEdgeBrowser::*event) {
  // The body's parameter is TWrapper::TInterface, so the wrapper type deduced from the event
  // member fixes which engine arguments this handler accepts.
  return Guarded(std::move(control), [event](TCustomEdgeBrowser& self, typename TWrapper::TInterface& args) {
    // The handler is copied out of the member first, so a handler that reassigns or clears its own
    // event while running keeps running on that copy.
    if (auto handler = self.*event) {
      // The wrapper lives on this stack frame and only refers to the engine's arguments. It is
      // destroyed when the handler returns, which is what limits the arguments' lifetime to the
      // call.
      TWrapper wrapper(args);
      handler(self, wrapper);
    }
  });
}

// For engine events whose arguments carry nothing worth passing on: the control's handler receives
// only the control.
auto Notified(TWeakBrowser control, TBrowserNotifyEvent TCustomEdgeBrowser::*event) {
  return Guarded(std::move(control), [event](TCustomEdgeBrowser& self, TEmptyEventArgs&) {
    if (auto handler = self.*event) handler(self);
  });
}

// Shared by NavigationCompleted and FrameNavigationCompleted. Because ReadArg defaults to false, a
// failed read of IsSuccess reaches the handler as a failed navigation.
auto NavigationCompleted(TWeakBrowser control, TNavigationCompletedEvent TCustomEdgeBrowser::*event) {
  return Guarded(std::move(control), [event](TCustomEdgeBrowser& self, INavigationCompletedEventArgs& args) {
    if (auto handler = self.*event) {
      handler(self, ReadArg(args, &INavigationCompletedEventArgs::get_IsSuccess),
              ReadArg(args, &INavigationCompletedEventArgs::get_WebErrorStatus));
    }
  });
}

}  // namespace

// Precondition: FWebView and FWebViewController are both set, since both are dereferenced;
// ControllerCompleted checks this before calling. Each Add returns a token that is kept so
// UnsubscribeEngineEvents can remove exactly these handlers.
void TCustomEdgeBrowser::SubscribeEngineEvents() {
  const TWeakBrowser control = Weak();
  IBrowserWebView& web = *FWebView;
  // emplace overwrites any earlier token set without removing its handlers. The creation path
  // reaches here only after BeginInitialisation's CloseWebView has unsubscribed.
  TWebViewTokens& webTokens = FWebViewTokens.emplace();
  webTokens.NavigationStarting =
      web.NavigationStarting().Add(Wrapped(control, &TCustomEdgeBrowser::OnNavigationStarting));
  webTokens.NavigationCompleted =
      web.NavigationCompleted().Add(NavigationCompleted(control, &TCustomEdgeBrowser::OnNavigationCompleted));
  webTokens.SourceChanged =
      web.SourceChanged().Add(Guarded(control, [](TCustomEdgeBrowser& self, ISourceChangedEventArgs& args) {
        // IsNewDocument reaches the handler as false when the read fails.
        if (auto handler = self.OnSourceChanged)
          handler(self, ReadArg(args, &ISourceChangedEventArgs::get_IsNewDocument));
      }));
  webTokens.HistoryChanged = web.HistoryChanged().Add(Notified(control, &TCustomEdgeBrowser::OnHistoryChanged));
  webTokens.ContentLoading =
      web.ContentLoading().Add(Guarded(control, [](TCustomEdgeBrowser& self, IContentLoadingEventArgs& args) {
        if (auto handler = self.OnContentLoading) {
          // A failed read gives false for IsErrorPage and 0 for NavigationId.
          handler(self, ReadArg(args, &IContentLoadingEventArgs::get_IsErrorPage),
                  ReadArg(args, &IContentLoadingEventArgs::get_NavigationId));
        }
      }));
  webTokens.DocumentTitleChanged =
      web.DocumentTitleChanged().Add(Guarded(control, [](TCustomEdgeBrowser& self, TEmptyEventArgs&) {
        // The title comes from the web view through DocumentTitle() at the time of the event; the
        // event's arguments carry nothing.
        if (auto handler = self.OnDocumentTitleChanged) handler(self, self.DocumentTitle());
      }));
  webTokens.NewWindowRequested =
      web.NewWindowRequested().Add(Wrapped(control, &TCustomEdgeBrowser::OnNewWindowRequested));
  webTokens.FrameNavigationStarting =
      web.FrameNavigationStarting().Add(Wrapped(control, &TCustomEdgeBrowser::OnFrameNavigationStarting));
  webTokens.FrameNavigationCompleted =
      web.FrameNavigationCompleted().Add(NavigationCompleted(control, &TCustomEdgeBrowser::OnFrameNavigationCompleted));
  webTokens.WebResourceRequested =
      web.WebResourceRequested().Add(Wrapped(control, &TCustomEdgeBrowser::OnWebResourceRequested));
  webTokens.ScriptDialogOpening =
      web.ScriptDialogOpening().Add(Wrapped(control, &TCustomEdgeBrowser::OnScriptDialogOpening));
  webTokens.PermissionRequested =
      web.PermissionRequested().Add(Wrapped(control, &TCustomEdgeBrowser::OnPermissionRequested));
  webTokens.ProcessFailed =
      web.ProcessFailed().Add(Guarded(control, [](TCustomEdgeBrowser& self, IProcessFailedEventArgs& args) {
        if (auto handler = self.OnProcessFailed) {
          // A failed read passes the value-initialised kind, that is, the enumeration's zero
          // value.
          handler(self, ReadArg(args, &IProcessFailedEventArgs::get_ProcessFailedKind));
        }
      }));
  webTokens.WebMessageReceived =
      web.WebMessageReceived().Add(Wrapped(control, &TCustomEdgeBrowser::OnWebMessageReceived));
  webTokens.ContainsFullScreenElementChanged =
      web.ContainsFullScreenElementChanged().Add(Guarded(control, [](TCustomEdgeBrowser& self, TEmptyEventArgs&) {
        auto handler = self.OnContainsFullScreenElementChanged;
        bool contains = false;
        // Unlike the other handlers, the value is read through FWebView with Record. A failed read
        // therefore updates LastErrorCode and skips the handler instead of reporting false. With
        // no handler assigned, short-circuiting means nothing is read at all.
        if (handler && self.Record(self.FWebView->get_ContainsFullScreenElement(contains))) handler(self, contains);
      }));
  webTokens.WindowCloseRequested =
      web.WindowCloseRequested().Add(Notified(control, &TCustomEdgeBrowser::OnWindowCloseRequested));

  // The controller's events use a separate token set, so each half can be removed according to
  // which object still exists.
  IBrowserController& controller = *FWebViewController;
  TControllerTokens& controllerTokens = FControllerTokens.emplace();
  controllerTokens.ZoomFactorChanged =
      controller.ZoomFactorChanged().Add(Guarded(control, [](TCustomEdgeBrowser& self, TEmptyEventArgs&) {
        if (auto handler = self.OnZoomFactorChanged) handler(self, self.ZoomFactor());
      }));
  // The page asks to pass the focus on (Tab at its last element): the control has no
  // neighbour of its own to take it, so the focus stays where it is and the engine is told
  // that the request was dealt with.
  controllerTokens.MoveFocusRequested = controller.MoveFocusRequested().Add(
      Guarded(control, [](TCustomEdgeBrowser&, IMoveFocusRequestedEventArgs& args) { args.put_Handled(true); }));
  controllerTokens.AcceleratorKeyPressed = controller.AcceleratorKeyPressed().Add(Guarded(
      control,
      [](TCustomEdgeBrowser& self, IAcceleratorKeyPressedEventArgs& args) { self.AcceleratorKeyPressed(args); }));
  controllerTokens.GotFocus = controller.GotFocus().Add(
      Guarded(control, [](TCustomEdgeBrowser& self, TEmptyEventArgs&) { self.WebViewGotFocus(); }));
  // Losing the focus goes straight to DoExit. Gaining it goes through WebViewGotFocus instead, so
  // that DoEnter does not move the focus back into the page.
  controllerTokens.LostFocus =
      controller.LostFocus().Add(Guarded(control, [](TCustomEdgeBrowser& self, TEmptyEventArgs&) { self.DoExit(); }));
}

// CloseWebView calls this before releasing the web view and the controller. Each half checks its
// own object and tokens, so it also works when creation stopped with only some of them in place.
void TCustomEdgeBrowser::UnsubscribeEngineEvents() {
  if (FWebView) {
    if (FWebViewTokens) {
      IBrowserWebView& web = *FWebView;
      const TWebViewTokens& tokens = *FWebViewTokens;
      web.NavigationStarting().Remove(tokens.NavigationStarting);
      web.NavigationCompleted().Remove(tokens.NavigationCompleted);
      web.SourceChanged().Remove(tokens.SourceChanged);
      web.HistoryChanged().Remove(tokens.HistoryChanged);
      web.ContentLoading().Remove(tokens.ContentLoading);
      web.DocumentTitleChanged().Remove(tokens.DocumentTitleChanged);
      web.NewWindowRequested().Remove(tokens.NewWindowRequested);
      web.FrameNavigationStarting().Remove(tokens.FrameNavigationStarting);
      web.FrameNavigationCompleted().Remove(tokens.FrameNavigationCompleted);
      web.WebResourceRequested().Remove(tokens.WebResourceRequested);
      web.ScriptDialogOpening().Remove(tokens.ScriptDialogOpening);
      web.PermissionRequested().Remove(tokens.PermissionRequested);
      web.ProcessFailed().Remove(tokens.ProcessFailed);
      web.WebMessageReceived().Remove(tokens.WebMessageReceived);
      web.WindowCloseRequested().Remove(tokens.WindowCloseRequested);
      web.ContainsFullScreenElementChanged().Remove(tokens.ContainsFullScreenElementChanged);
    }
    // The DevTools receivers are fetched again by name, because the map keeps only the tokens.
    // Record notes any failed fetch in LastErrorCode.
    for (const auto& [name, token] : FDevToolsProtocolEventReceivedTokenMap) {
      std::shared_ptr<IDevToolsProtocolEventReceiver> receiver;
      if (Record(FWebView->GetDevToolsProtocolEventReceiver(name, receiver)) && receiver) {
        receiver->DevToolsProtocolEventReceived().Remove(token);
      }
    }
  }
  // The token sets are cleared even when there is no web view, so no old token is ever used
  // against a newly created web view.
  FWebViewTokens.reset();
  FDevToolsProtocolEventReceivedTokenMap.clear();

  if (FWebViewController && FControllerTokens) {
    IBrowserController& controller = *FWebViewController;
    const TControllerTokens& tokens = *FControllerTokens;
    controller.AcceleratorKeyPressed().Remove(tokens.AcceleratorKeyPressed);
    controller.GotFocus().Remove(tokens.GotFocus);
    controller.LostFocus().Remove(tokens.LostFocus);
    controller.MoveFocusRequested().Remove(tokens.MoveFocusRequested);
    controller.ZoomFactorChanged().Remove(tokens.ZoomFactorChanged);
  }
  FControllerTokens.reset();
}

// Does nothing without a web view. A failed receiver fetch is recorded and the method returns.
// Subscribing to a name again first removes its earlier handler, so each event name has at most
// one handler.
void TCustomEdgeBrowser::SubscribeToCDPEvent(const std::string& cdpEventName) {
  if (!FWebView) return;
  std::shared_ptr<IDevToolsProtocolEventReceiver> receiver;
  if (!Record(FWebView->GetDevToolsProtocolEventReceiver(cdpEventName, receiver)) || !receiver) return;
  IEngineEvent<IDevToolsProtocolEventReceivedEventArgs>& event = receiver->DevToolsProtocolEventReceived();
  if (const auto found = FDevToolsProtocolEventReceivedTokenMap.find(cdpEventName);
      found != FDevToolsProtocolEventReceivedTokenMap.end()) {
    event.Remove(found->second);
  }
  FDevToolsProtocolEventReceivedTokenMap[cdpEventName] = event.Add(
      Guarded(Weak(), [cdpEventName](TCustomEdgeBrowser& self, IDevToolsProtocolEventReceivedEventArgs& args) {
        if (auto handler = self.OnDevToolsProtocolEventReceived) {
          handler(self, cdpEventName,
                  ReadArg(args, &IDevToolsProtocolEventReceivedEventArgs::get_ParameterObjectAsJson));
        }
      }));
}

void TCustomEdgeBrowser::WebViewGotFocus() {
  // The page took the focus itself: DoEnter must not hand it over again.
  FWebViewFocusEventActive = true;
  DoEnter();
  // The flag is cleared afterwards, so a later DoEnter caused by the window getting focus does
  // hand the focus to the page.
  FWebViewFocusEventActive = false;
}

void TCustomEdgeBrowser::AcceleratorKeyPressed(IAcceleratorKeyPressedEventArgs& args) {
  TKeyEventKind kind{};
  std::uint32_t virtualKey = 0;
  std::int32_t keyData = 0;
  // All three reads must succeed and a window must exist. Otherwise the key is left unhandled and
  // reaches the page.
  if (Failed(args.get_KeyEventKind(kind)) || Failed(args.get_VirtualKey(virtualKey)) ||
      Failed(args.get_KeyEventLParam(keyData)) || !FWindow) {
    return;
  }
  // A shortcut of the window runs instead of reaching the page.
  if (FWindow->IsShortcut(kind, virtualKey, keyData)) args.put_Handled(true);
}

}  // namespace velarin
