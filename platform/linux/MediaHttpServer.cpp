/*
 * Implements the token-guarded media server. BaseAddress starts a libsoup server on a
 * system-chosen local port with one handler for every path, and HandleRequest passes each request
 * to Answer. Answer rejects requests by token, by method and by the open state before it looks the
 * file up through FFind. AnswerFile then picks the byte range and hands libsoup a view of the
 * shared file bytes. FToken and FBaseAddress are set only after listening succeeded, so a failed
 * BaseAddress leaves no server and the next call tries again.
 */
#include "platform/linux/MediaHttpServer.h"

#include "core/pagehost/ByteRange.h"
#include "core/pagehost/MediaAddress.h"
#include "platform/SecretToken.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

namespace velarin::platform {
namespace {

constexpr std::size_t kTokenBytes = 32;

using TSharedBytes = std::shared_ptr<const std::string>;

// A view of [first, first + length) of the shared copy, which it keeps alive until the
// response has sent it: no byte is copied.
TGlibPtr<GBytes, g_bytes_unref> ViewOf(const TSharedBytes& bytes, std::uint64_t first, std::uint64_t length) {
  // The heap copy of the shared pointer becomes the GBytes' user data; the free function deletes
  // it when libsoup drops the bytes, which releases the file's string if nobody else holds it.
  auto holder = std::make_unique<TSharedBytes>(bytes);
  const char* data = (*holder)->data() + first;
  return TGlibPtr<GBytes, g_bytes_unref>(g_bytes_new_with_free_func(
      data, length, [](gpointer held) { delete static_cast<TSharedBytes*>(held); }, holder.release()));
}

void SetStatus(SoupServerMessage* message, guint status) { soup_server_message_set_status(message, status, nullptr); }

// Media elements marked crossorigin ask with CORS; the token already limits who can ask.
void AllowOrigin(SoupServerMessage* message) {
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
  const char* origin = soup_message_headers_get_one(request, "Origin");
  if (!origin) return;
  soup_message_headers_replace(response, "Access-Control-Allow-Origin", origin);
  // Vary tells caches that the answer depends on the Origin that was echoed.
  soup_message_headers_append(response, "Vary", "Origin");
  // Without this, a page script could not read the range headers of a CORS response.
  soup_message_headers_replace(response, "Access-Control-Expose-Headers",
                               "Accept-Ranges, Content-Length, Content-Range");
}

void AnswerPreflight(SoupServerMessage* message) {
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
  AllowOrigin(message);
  soup_message_headers_replace(response, "Access-Control-Allow-Methods", "GET, HEAD");
  // Whatever headers the preflight asks for are echoed back as allowed.
  if (const char* headers = soup_message_headers_get_one(request, "Access-Control-Request-Headers")) {
    soup_message_headers_replace(response, "Access-Control-Allow-Headers", headers);
  }
  // Lets the engine reuse the preflight answer for 600 seconds.
  soup_message_headers_replace(response, "Access-Control-Max-Age", "600");
  SetStatus(message, SOUP_STATUS_NO_CONTENT);
}

}  // namespace

TMediaHttpServer::TMediaHttpServer(TFind find, TIsOpen isOpen) : FFind(std::move(find)), FIsOpen(std::move(isOpen)) {}

TMediaHttpServer::~TMediaHttpServer() {
  // Closes the server's sockets, so HandleRequest, registered with this object as its data, gets
  // no further requests.
  if (FServer) soup_server_disconnect(FServer.get());
}

const std::string& TMediaHttpServer::BaseAddress() {
  if (FServer) return FBaseAddress;
  std::string token = SecretToken(kTokenBytes);
  auto server = AdoptGObject(soup_server_new(nullptr, nullptr));
  // A null path registers the handler for every path; the token check happens in Answer.
  soup_server_add_handler(server.get(), nullptr, HandleRequest, this, nullptr);
  GError* error = nullptr;
  // Port 0 lets the system pick a free port, which is read back from the server's URIs below.
  if (!soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    const std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot serve media on 127.0.0.1: " + reason);
  }
  GSList* uris = soup_server_get_uris(server.get());
  const int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port <= 0) {
    soup_server_disconnect(server.get());
    throw std::runtime_error("cannot serve media on 127.0.0.1: no port");
  }
  FToken = std::move(token);
  FBaseAddress = MediaBaseAddress(static_cast<std::uint16_t>(port), FToken);
  FServer = std::move(server);
  return FBaseAddress;
}

void TMediaHttpServer::HandleRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                                     gpointer self) {
  // No exception may unwind into libsoup's C code; each one becomes a 500 reported on standard
  // error.
  try {
    static_cast<TMediaHttpServer*>(self)->Answer(message, path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velarin: media request failed: %s\n", error.what());
    SetStatus(message, SOUP_STATUS_INTERNAL_SERVER_ERROR);
  } catch (...) {
    std::fprintf(stderr, "velarin: media request failed\n");
    SetStatus(message, SOUP_STATUS_INTERNAL_SERVER_ERROR);
  }
}

void TMediaHttpServer::Answer(SoupServerMessage* message, const char* path) {
  // Nothing tells a request without the token whether anything is served here.
  const char* query = g_uri_get_query(soup_server_message_get_uri(message));
  const auto fileUri =
      FileUriFromMediaPath(path ? path : "", query ? std::optional<std::string_view>(query) : std::nullopt, FToken);
  if (!fileUri) {
    SetStatus(message, SOUP_STATUS_NOT_FOUND);
    return;
  }
  const char* method = soup_server_message_get_method(message);
  // libsoup interns method names, so comparing pointers with its SOUP_METHOD constants is enough.
  const bool head = method == SOUP_METHOD_HEAD;
  // The preflight is answered before the open check, so it gets 204 even while requests are
  // refused.
  if (method == SOUP_METHOD_OPTIONS) {
    AnswerPreflight(message);
    return;
  }
  if (method != SOUP_METHOD_GET && !head) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET, HEAD, OPTIONS");
    SetStatus(message, SOUP_STATUS_METHOD_NOT_ALLOWED);
    return;
  }
  if (!FIsOpen()) {
    SetStatus(message, SOUP_STATUS_FORBIDDEN);
    return;
  }
  const auto file = FFind(*fileUri);
  if (!file) {
    SetStatus(message, SOUP_STATUS_NOT_FOUND);
    return;
  }
  AnswerFile(message, *file, !head);
}

void TMediaHttpServer::AnswerFile(SoupServerMessage* message, const TMediaFile& file, bool withBody) {
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // Sent pieces are let go as they leave. This also keeps libsoup from cutting ranges itself,
  // which would copy the whole file for every request.
  soup_message_body_set_accumulate(body, FALSE);

  const std::uint64_t size = file.Bytes->size();
  const char* rangeHeader = soup_message_headers_get_one(request, "Range");
  // Only whether If-Range is present is passed on, not its value.
  const TByteRange range = SelectByteRange(rangeHeader ? std::optional<std::string_view>(rangeHeader) : std::nullopt,
                                           soup_message_headers_get_one(request, "If-Range") != nullptr, size);

  AllowOrigin(message);
  soup_message_headers_replace(response, "Accept-Ranges", "bytes");
  // Nothing of the application may end up in the engine's disk cache.
  soup_message_headers_replace(response, "Cache-Control", "no-store");
  if (range.Kind == TRangeKind::Unsatisfiable) {
    soup_message_headers_replace(response, "Content-Range", ("bytes */" + std::to_string(size)).c_str());
    SetStatus(message, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE);
    return;
  }

  std::uint64_t first = 0;
  std::uint64_t length = size;
  if (range.Kind == TRangeKind::Part) {
    first = range.First;
    // Both ends are inclusive: for a 1000-byte file and bytes=100-199, first is 100, length is 100
    // and Content-Range reads bytes 100-199/1000.
    length = range.Last - range.First + 1;
    soup_message_headers_set_content_range(response, static_cast<goffset>(range.First),
                                           static_cast<goffset>(range.Last), static_cast<goffset>(size));
    SetStatus(message, SOUP_STATUS_PARTIAL_CONTENT);
  } else {
    SetStatus(message, SOUP_STATUS_OK);
  }
  soup_message_headers_replace(response, "Content-Type", file.ContentType.c_str());
  soup_message_headers_set_content_length(response, static_cast<goffset>(length));
  // HEAD gets the same headers, Content-Length included, without a body; an empty file appends
  // nothing.
  if (withBody && length > 0) soup_message_body_append_bytes(body, ViewOf(file.Bytes, first, length).get());
}

}  // namespace velarin::platform
