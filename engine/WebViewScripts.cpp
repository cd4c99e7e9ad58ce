// Scripts in the page and web messages between the page and the host.

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/JsonText.h"
#include "engine/PageScripts.h"
#include "engine/WebView.h"

#include <cstdio>
#include <utility>

namespace velarin::engine {
namespace {

using TCharPtr = platform::TGlibPtr<char, g_free>;

struct TScriptCall {
  TExecuteScriptCompleted Completed;
  platform::TGObjectPtr<GCancellable> Cancellable;
};

std::string JsonOf(JSCValue* value) {
  if (jsc_value_is_undefined(value)) return "null";
  const TCharPtr json(jsc_value_to_json(value, 0));
  return json ? json.get() : "null";
}

void ScriptEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<TScriptCall> call(static_cast<TScriptCall*>(data));
  GError* rawError = nullptr;
  const platform::TGObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &rawError));
  const platform::TGlibPtr<GError, g_error_free> error(rawError);
  // The web view was closed meanwhile: its completions are dropped.
  if (g_cancellable_is_cancelled(call->Cancellable.get()) || !call->Completed) return;
  GuardCallback("ExecuteScript completion", [&] {
    if (value) {
      call->Completed(S_OK, JsonOf(value.get()));
    } else if (g_error_matches(error.get(), WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT)) {
      // The script ran; its value (a DOM node, a function) cannot leave the page.
      call->Completed(S_OK, "null");
    } else {
      call->Completed(E_FAIL, "null");
    }
  });
}

void ReportDroppedMessage(const char* uri) {
  std::fprintf(stderr, "velarin-engine: web message dropped: \"%s\" is not a page of the application\n", uri);
}

}  // namespace

HRESULT TWebView::ExecuteScript(const std::string& javaScript, TExecuteScriptCompleted completed) {
  if (FClosed) return E_OBJECT_CLOSED;
  auto call =
      std::make_unique<TScriptCall>(TScriptCall{std::move(completed), platform::RefGObject(FCancellable.get())});
  // The call is handed over to the callback, which frees it.
  webkit_web_view_evaluate_javascript(FView.get(), javaScript.data(), static_cast<gssize>(javaScript.size()), nullptr,
                                      nullptr, FCancellable.get(), ScriptEvaluated, call.release());
  return S_OK;
}

HRESULT TWebView::AddScriptToExecuteOnDocumentCreated(const std::string& javaScript) {
  if (FClosed) return E_OBJECT_CLOSED;
  // WebKit takes the script as NUL-terminated UTF-8: anything else would be cut short or
  // dropped without a word.
  if (!g_utf8_validate(javaScript.data(), static_cast<gssize>(javaScript.size()), nullptr)) return E_INVALIDARG;
  AddAppDocumentScript(FContentManager.get(), javaScript.c_str(), nullptr);
  return S_OK;
}

HRESULT TWebView::PostWebMessageAsJson(const std::string& json) {
  if (FClosed) return E_OBJECT_CLOSED;
  if (!IsJson(json)) return E_INVALIDARG;
  return PostMessageJson(json);
}

HRESULT TWebView::PostWebMessageAsString(const std::string& text) {
  if (FClosed) return E_OBJECT_CLOSED;
  return PostMessageJson(JsonStringLiteral(text));
}

// The page's message being handled: the first message the host posts while handling it travels
// back as the value of the message's own promise, which costs the page no script to compile.
struct TWebView::TMessageReply {
  WebKitScriptMessageReply* Reply;
  JSCContext* Context;
  bool Answered = false;
};

HRESULT TWebView::PostMessageJson(const std::string& json) {
  if (!FSettings->WebMessageEnabled()) return E_ACCESSDENIED;
  if (FMessageReply != nullptr && !FMessageReply->Answered) {
    FMessageReply->Answered = true;
    const platform::TGObjectPtr<JSCValue> value(platform::AdoptGObject(jsc_value_new_string_from_bytes(
        FMessageReply->Context,
        platform::TGlibPtr<GBytes, g_bytes_unref>(g_bytes_new_static(json.data(), json.size())).get())));
    webkit_script_message_reply_return_value(FMessageReply->Reply, value.get());
    return S_OK;
  }
  const std::string script = HostMessageScript(json);
  webkit_web_view_evaluate_javascript(FView.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return S_OK;
}

gboolean TWebView::HandleScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  // A message left without an answer gets undefined as its promise's value once this returns.
  GuardCallback("script-message-with-reply-received",
                [&] { static_cast<TWebView*>(data)->shared_from_this()->ReceiveMessage(value, reply); });
  return TRUE;
}

void TWebView::ReceiveMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Only the application's own documents get the relay; a message arriving while the view
  // shows anything else (a web page, or a load that has left the application) is dropped.
  const char* uri = webkit_web_view_get_uri(FView.get());
  if (!uri || !IsAppUri(uri)) {
    ReportDroppedMessage(uri ? uri : "(none)");
    return;
  }
  // The relay posts the JSON text the shim made of the value.
  if (!FSettings->WebMessageEnabled() || !jsc_value_is_string(value)) return;
  // The text is handed on without a copy: a message may carry tens of megabytes.
  const TCharPtr text(jsc_value_to_string(value));
  const std::string_view json = text ? std::string_view(text.get()) : std::string_view();
  if (!IsJson(json)) return;
  TWebMessageReceivedEventArgs args(CurrentSource(), json);
  // Handlers may run a nested main loop (a modal dialog) in which further messages are handled:
  // each has its own reply, and the one of this message is back in place when they are done.
  TMessageReply current{reply, jsc_value_get_context(value)};
  struct TRestore {
    TMessageReply*& Slot;
    TMessageReply* Previous;
    ~TRestore() { Slot = Previous; }
  } restore{FMessageReply, std::exchange(FMessageReply, &current)};
  FWebMessageReceived.Raise(args);
}

}  // namespace velarin::engine
