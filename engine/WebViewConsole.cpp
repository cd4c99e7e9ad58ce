// The page's console and uncaught errors as developer-tools protocol events.

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/ConsoleEventsScript.h"
#include "engine/PageScripts.h"
#include "engine/WebView.h"

namespace velarin::engine {

// Only console event names get a receiver. The first such request sets up the relay once for the
// view: it registers the script message handler, connects its signal and adds the page script.
// Later requests only look up or create receivers.
HRESULT TWebView::GetDevToolsProtocolEventReceiver(const std::string& eventName,
                                                   std::shared_ptr<IDevToolsProtocolEventReceiver>& receiver) {
  if (FClosed) return E_OBJECT_CLOSED;
  // WebKit's inspector protocol is not open to applications; the page's console is.
  if (!IsConsoleEventName(eventName)) return E_NOTIMPL;
  if (!FConsoleRelayAdded) {
    // The handler and the script exist only from now on, in documents loaded from now on.
    webkit_user_content_manager_register_script_message_handler(FContentManager.get(), kConsoleHandlerName);
    const std::string signal = std::string("script-message-received::") + kConsoleHandlerName;
    FConnections.emplace_back(FContentManager.get(), signal.c_str(), G_CALLBACK(HandleConsoleMessage), this);
    AddAppDocumentScript(FContentManager.get(), generated::kConsoleEventsScript, nullptr);
    FConsoleRelayAdded = true;
  }
  // operator[] adds an empty slot the first time a name is asked for. Filling that slot once means
  // every later request for the same name gets the same receiver, so handlers attached earlier
  // keep getting events.
  auto& found = FConsoleReceivers[eventName];
  if (!found) found = std::make_shared<TDevToolsProtocolEventReceiver>();
  receiver = found;
  return S_OK;
}

void TWebView::HandleConsoleMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  GuardCallback("console message", [&] {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The shared pointer keeps the view alive for the whole call, even if a raised event drops the
    // last other reference.
    static_cast<TWebView*>(data)->shared_from_this()->ReceiveConsoleMessage(value);
  });
}

void TWebView::ReceiveConsoleMessage(JSCValue* value) {
  const char* uri = webkit_web_view_get_uri(FView.get());
  // Messages count only while the view shows an application URI and the value is a string.
  // Anything else, and text that ReadConsoleMessage cannot read, is dropped without an event.
  if (!uri || !IsAppUri(uri) || !jsc_value_is_string(value)) return;
  const platform::TGlibPtr<char, g_free> text(jsc_value_to_string(value));
  if (!text) return;
  const auto event = ReadConsoleMessage(text.get());
  if (!event) return;
  // Events whose name no receiver was requested for are dropped here.
  const auto receiver = FConsoleReceivers.find(event->Name);
  if (receiver == FConsoleReceivers.end()) return;
  TDevToolsProtocolEventReceivedEventArgs args(event->ParametersJson);
  receiver->second->DevToolsProtocolEventReceived().Raise(args);
}

}  // namespace velarin::engine
