// Scripts in the page and web messages between the page and the host.

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/JsonText.h"
#include "engine/PageScripts.h"
#include "engine/WebView.h"

#include <cstdint>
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

// One post of the page's relay: the messages the page posted in one go, answered through one
// promise with every message the host posts while handling them (one, or a list of several).
struct TWebView::TMessageBatch {
  platform::TGlibPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> Reply;
  platform::TGObjectPtr<JSCContext> Context;
  std::uint64_t Document;
  std::vector<std::string> Gathered;
  bool Answered = false;
};

void TWebView::Answer(TMessageBatch& batch, const std::string* last) {
  batch.Answered = true;
  std::vector<const char*> texts;
  texts.reserve(batch.Gathered.size() + 2);
  for (const std::string& json : batch.Gathered) texts.push_back(json.c_str());
  if (last != nullptr) texts.push_back(last->c_str());
  JSCContext* context = batch.Context.get();
  platform::TGObjectPtr<JSCValue> value;
  if (texts.empty()) {
    value = platform::AdoptGObject(jsc_value_new_undefined(context));
  } else if (texts.size() == 1) {
    // The one text is handed over without a copy: a reply may be tens of megabytes.
    const std::string& json = last != nullptr ? *last : batch.Gathered.front();
    value = platform::AdoptGObject(jsc_value_new_string_from_bytes(
        context, platform::TGlibPtr<GBytes, g_bytes_unref>(g_bytes_new_static(json.data(), json.size())).get()));
  } else {
    texts.push_back(nullptr);
    value = platform::AdoptGObject(jsc_value_new_array_from_strv(context, texts.data()));
  }
  webkit_script_message_reply_return_value(batch.Reply.get(), value.get());
  std::vector<std::string>().swap(batch.Gathered);
}

void TWebView::SendGathered(const TMessageBatch* except) {
  for (const THandledMessage& handled : FHandling) {
    TMessageBatch& batch = *handled.Batch;
    if (&batch != except && !batch.Answered && !batch.Gathered.empty()) Answer(batch, nullptr);
  }
}

HRESULT TWebView::PostMessageJson(const std::string& json) {
  if (!FSettings->WebMessageEnabled()) return E_ACCESSDENIED;
  if (!FHandling.empty()) {
    const auto [batch, last] = FHandling.back();
    if (!batch->Answered) {
      // The batch's promise goes once its last message has its answer; until then what is
      // posted gathers in the order it was posted.
      if (last) {
        Answer(*batch, &json);
      } else {
        batch->Gathered.push_back(json);
      }
      return S_OK;
    }
    // A later reply to a page that has gone (it left while a dialog was open) is meant for nobody.
    if (batch->Document != FDocument) return S_OK;
  }
  // What the batches being handled gathered was posted earlier, so it goes first.
  SendGathered(nullptr);
  const std::string script = HostMessageScript(json);
  webkit_web_view_evaluate_javascript(FView.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return S_OK;
}

gboolean TWebView::HandleScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  // A message left without an answer gets undefined as its promise's value.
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
  if (!FSettings->WebMessageEnabled()) return;
  // The relay posts the JSON text the shim made of each value: one text, or a list of them when
  // the page posted several in one go.
  std::vector<TCharPtr> texts;
  if (jsc_value_is_string(value)) {
    texts.emplace_back(jsc_value_to_string(value));
  } else if (jsc_value_is_array(value)) {
    const platform::TGObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const std::int32_t count = length ? jsc_value_to_int32(length.get()) : 0;
    texts.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t i = 0; i < count; ++i) {
      const platform::TGObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
      if (item && jsc_value_is_string(item.get())) texts.emplace_back(jsc_value_to_string(item.get()));
    }
  }
  if (texts.empty()) return;
  auto batch = std::make_shared<TMessageBatch>(
      TMessageBatch{platform::TGlibPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>(
                        webkit_script_message_reply_ref(reply)),
                    platform::RefGObject(jsc_value_get_context(value)),
                    FDocument,
                    {},
                    false});
  for (std::size_t i = 0; i < texts.size(); ++i) {
    FIncoming.push_back(TIncomingMessage{batch, std::move(texts[i]), i + 1 == texts.size()});
  }
  HandleMessages();
}

void TWebView::HandleMessages() {
  // Handlers may close the view.
  const std::shared_ptr<TWebView> self = shared_from_this();
  while (!FIncoming.empty() && !FClosed) {
    TIncomingMessage message = std::move(FIncoming.front());
    FIncoming.pop_front();
    // A handler may run a nested main loop (a modal dialog): the messages behind it are handled
    // in that loop, each answered without waiting for the dialog, and so are those before it.
    // (A batch gathers replies only while messages of it are behind, so this covers them too.)
    // At the priority of input and of the engine's own messages, not an idle one: a dialog that
    // keeps the loop busy drawing must not hold the calls behind it until the user closes it.
    if (!FIncoming.empty() && FContinueSource == 0) {
      FContinueSource = g_idle_add_full(G_PRIORITY_DEFAULT, ContinueMessages, this, nullptr);
    }
    // Handled while others wait in a nested loop: what those gathered was posted first.
    if (!FHandling.empty()) SendGathered(message.Batch.get());
    HandleMessage(message);
  }
  if (FIncoming.empty() && FContinueSource != 0) {
    g_source_remove(FContinueSource);
    FContinueSource = 0;
  }
}

// Runs only in a nested main loop of a handler: the messages handled until then are answered
// with what they gathered, and those behind the waiting one are handled.
gboolean TWebView::ContinueMessages(gpointer data) {
  auto* self = static_cast<TWebView*>(data);
  self->FContinueSource = 0;
  GuardCallback("web messages", [self] {
    self->SendGathered(nullptr);
    self->HandleMessages();
  });
  return G_SOURCE_REMOVE;
}

void TWebView::HandleMessage(TIncomingMessage& message) {
  TMessageBatch& batch = *message.Batch;
  // The text is handed on without a copy: a message may carry tens of megabytes.
  const std::string_view json = message.Json ? std::string_view(message.Json.get()) : std::string_view();
  if (IsJson(json)) {
    TWebMessageReceivedEventArgs args(CurrentSource(), json);
    FHandling.push_back(THandledMessage{&batch, message.Last});
    struct TPop {
      std::vector<THandledMessage>& Handling;
      ~TPop() { Handling.pop_back(); }
    } pop{FHandling};
    FWebMessageReceived.Raise(args);
  }
  // The message's own text goes before the batch's answer is built.
  message.Json.reset();
  if (message.Last && !batch.Answered && !FClosed) Answer(batch, nullptr);
}

}  // namespace velarin::engine
