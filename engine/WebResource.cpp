/*
 * Builds responses for requests of the application's scheme and finishes WebKit requests with
 * them. Create checks the status and headers before anything is built. The body lives in a GBytes
 * shared by every stream made from it, so Answer can serve one response any number of times.
 * put_Response accepts only responses of this type, and FailUnansweredRequest ends a request with
 * a network error.
 */
#include "engine/WebResource.h"

namespace velarin::engine {
namespace {

constexpr int kLowestStatus = 100;
constexpr int kHighestStatus = 599;

}  // namespace

HRESULT TWebResourceResponse::Create(std::string content, int statusCode, const std::string& reasonPhrase,
                                     const std::string& headers, std::shared_ptr<IWebResourceResponse>& response) {
  // For example, 99 and 600 are rejected while 100 and 599 pass; on failure `response` is left
  // untouched.
  if (statusCode < kLowestStatus || statusCode > kHighestStatus) return E_INVALIDARG;
  auto headerLines = ParseHeaderLines(headers);
  if (!headerLines) return E_INVALIDARG;
  // The constructor is private, so std::make_shared cannot reach it and the object is created with
  // new.
  response.reset(new TWebResourceResponse(std::move(content), statusCode, reasonPhrase, std::move(*headerLines)));
  return S_OK;
}

TWebResourceResponse::TWebResourceResponse(std::string content, int statusCode, std::string reasonPhrase,
                                           std::vector<THeaderLine> headers)
    : FStatusCode(statusCode), FReasonPhrase(std::move(reasonPhrase)), FHeaders(std::move(headers)) {
  // GBytes takes over the string, which it frees when the last stream reading it is gone.
  auto held = std::make_unique<std::string>(std::move(content));
  // Pointer and size are read before release(), after which `held` no longer points to the string;
  // the buffer stays put while GBytes holds it.
  const char* data = held->data();
  const std::size_t size = held->size();
  FContent.reset(g_bytes_new_with_free_func(
      data, size, [](gpointer string) { delete static_cast<std::string*>(string); }, held.release()));
}

void TWebResourceResponse::Answer(WebKitURISchemeRequest* request) const {
  const auto stream = platform::AdoptGObject(g_memory_input_stream_new_from_bytes(FContent.get()));
  const auto response = platform::AdoptGObject(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(FContent.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(FStatusCode),
                                        FReasonPhrase.empty() ? nullptr : FReasonPhrase.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& header : FHeaders) {
    soup_message_headers_append(headers, header.Name.c_str(), header.Value.c_str());
    // Names compare without case, so "content-type" also sets the response's type; with several
    // such headers each is set in turn and the last call is the final one.
    if (g_ascii_strcasecmp(header.Name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response.get(), header.Value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

HRESULT TWebResourceRequestedEventArgs::put_Response(std::shared_ptr<IWebResourceResponse> response) {
  // A null response clears an earlier one, so the request ends up failed as unanswered.
  if (!response) {
    FResponse.reset();
    return S_OK;
  }
  auto ours = std::dynamic_pointer_cast<TWebResourceResponse>(response);
  // Any other implementation of the interface fails the cast and is refused.
  if (!ours) return E_INVALIDARG;
  FResponse = std::move(ours);
  return S_OK;
}

void FailUnansweredRequest(WebKitURISchemeRequest* request) {
  const platform::TGlibPtr<GError, g_error_free> error(g_error_new_literal(
      WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "No response was given for the request"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace velarin::engine
