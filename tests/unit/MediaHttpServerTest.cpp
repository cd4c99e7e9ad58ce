/*
 * Tests TMediaHttpServer end to end through a real libsoup client that runs on the default main
 * context. The fixture's lookup serves one in-memory clip for two file URIs and records every URI
 * it is asked for, and an open flag decides whether requests are answered. The cases cover byte
 * ranges and HEAD, addresses without the exact token that never reach the lookup, and refusals for
 * methods other than reads and for a closed server.
 */
#include "platform/linux/MediaHttpServer.h"

#include <gtest/gtest.h>

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velarin::platform {
namespace {

// The headers are optional so that a test can tell an absent header from an empty one.
struct TReply {
  guint Status = 0;
  std::optional<std::string> ContentRange;
  std::optional<std::string> ContentLength;
  std::string Body;
};

// soup_message_headers_get_one returns null for an absent header, and that becomes nullopt here.
std::optional<std::string> HeaderOf(SoupMessageHeaders* headers, const char* name) {
  const char* value = soup_message_headers_get_one(headers, name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// One request through libsoup's client, the main context turning until it is answered.
TReply Fetch(const std::string& address, const char* method,
             const std::vector<std::pair<const char*, const char*>>& headers = {}) {
  auto session = AdoptGObject(soup_session_new());
  // Proxy resolution is switched off so that loopback requests go straight to the server under
  // test.
  soup_session_set_proxy_resolver(session.get(), nullptr);
  auto message = AdoptGObject(soup_message_new(method, address.c_str()));
  for (const auto& [name, value] : headers)
    soup_message_headers_replace(soup_message_get_request_headers(message.get()), name, value);
  struct TCall {
    TReply Reply;
    bool Done = false;
  } call;
  // The callback writes into `call` on this stack frame, which stays alive because the loop below
  // keeps iterating until Done is set. On a transport error the body stays empty and the error is
  // cleared. Status and headers are read from the message once the loop ends.
  soup_session_send_and_read_async(
      session.get(), message.get(), G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<TCall*>(data);
        GError* error = nullptr;
        if (GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error)) {
          gsize size = 0;
          const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
          call->Reply.Body.assign(text ? text : "", size);
          g_bytes_unref(bytes);
        }
        g_clear_error(&error);
        call->Done = true;
      },
      &call);
  while (!call.Done) g_main_context_iteration(nullptr, TRUE);
  SoupMessageHeaders* response = soup_message_get_response_headers(message.get());
  call.Reply.Status = soup_message_get_status(message.get());
  call.Reply.ContentRange = HeaderOf(response, "Content-Range");
  call.Reply.ContentLength = HeaderOf(response, "Content-Length");
  return call.Reply;
}

class MediaHttpServerTest : public ::testing::Test {
protected:
  // "clip.wav" holds the digits 0-9 a hundred times; every other file is missing.
  MediaHttpServerTest()
      : FServer(
            [this](const std::string& fileUri) -> std::optional<TMediaFile> {
              // Each lookup is recorded before it is answered, so tests can check that rejected
              // requests never got this far.
              FAsked.push_back(fileUri);
              // Only the plain clip URI and its "?v=2" form exist, which shows that the query
              // reaches the lookup as part of the file URI.
              if (fileUri != "file:///media/clip.wav" && fileUri != "file:///media/clip.wav?v=2") return std::nullopt;
              // Only the responses hold the copy: it must outlive this call.
              return TMediaFile{std::make_shared<const std::string>(Content()), "audio/x-wav"};
            },
            [this] { return FOpen; }) {}

  // 100 copies of the ten digits make 1000 bytes, so the expected ranges below are substrings of
  // this text.
  static std::string Content() {
    std::string content;
    for (int i = 0; i < 100; ++i) content += "0123456789";
    return content;
  }

  // The callbacks given to FServer read FOpen and FAsked only while a request is handled, which is
  // after the whole fixture has been built.
  TMediaHttpServer FServer;
  bool FOpen = true;
  std::vector<std::string> FAsked;
};

TEST_F(MediaHttpServerTest, ServesByteRangesOfTheFileBehindTheToken) {
  const std::string base = FServer.BaseAddress();
  ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
  // A second call returns the same string, so the port and token stay fixed for the server's
  // lifetime.
  ASSERT_EQ(FServer.BaseAddress(), base);
  const std::string clip = base + "media/clip.wav";
  const std::string content = Content();
  struct TCase {
    const char* Method;
    std::optional<const char*> Range;
    guint Status;
    std::optional<std::string> ContentRange;
    std::string Body;
  };
  const TCase cases[] = {
      {"GET", std::nullopt, 200, std::nullopt, content},
      {"GET", "bytes=0-", 206, "bytes 0-999/1000", content},
      {"GET", "bytes=100-199", 206, "bytes 100-199/1000", content.substr(100, 100)},
      {"GET", "bytes=-5", 206, "bytes 995-999/1000", content.substr(995)},
      {"GET", "bytes=990-5000", 206, "bytes 990-999/1000", content.substr(990)},
      {"GET", "bytes=1000-", 416, "bytes */1000", ""},
      {"GET", "bytes=0-1,5-6", 200, std::nullopt, content},
      {"GET", "bytes=x-y", 200, std::nullopt, content},
      {"HEAD", std::nullopt, 200, std::nullopt, ""},
      {"HEAD", "bytes=10-19", 206, "bytes 10-19/1000", ""},
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<const char*, const char*>> headers;
    if (c.Range) headers.emplace_back("Range", *c.Range);
    const TReply reply = Fetch(clip, c.Method, headers);
    const std::string label = std::string(c.Method) + " " + c.Range.value_or("(whole)");
    EXPECT_EQ(reply.Status, c.Status) << label;
    EXPECT_EQ(reply.ContentRange, c.ContentRange) << label;
    EXPECT_EQ(reply.Body, c.Body) << label;
  }
  // HEAD still reports the full length of the file, 1000 bytes.
  EXPECT_EQ(Fetch(clip, "HEAD").ContentLength, "1000");
  EXPECT_EQ(Fetch(base + "media/clip.wav?v=2", "GET", {{"Range", "bytes=0-3"}}).Body, "0123");
}

TEST_F(MediaHttpServerTest, WithoutTheTokenNothingIsLookedUp) {
  const std::string base = FServer.BaseAddress();
  const std::string root = base.substr(0, base.find('/', std::string("http://").size()) + 1);
  std::string wrong = base;
  // The token's last character sits just before the trailing slash. Setting it to '1' if it was
  // '0', and to '0' otherwise, gives a token that differs in exactly one place.
  wrong[wrong.size() - 2] = wrong[wrong.size() - 2] == '0' ? '1' : '0';
  for (const std::string& address : {root + "media/clip.wav", wrong + "media/clip.wav", root, base}) {
    const TReply reply = Fetch(address, "GET");
    EXPECT_EQ(reply.Status, 404u) << address;
    EXPECT_EQ(reply.Body, "") << address;
  }
  // The base address itself carries the token but names no file. None of the four addresses may
  // reach the lookup.
  EXPECT_TRUE(FAsked.empty());
}

TEST_F(MediaHttpServerTest, AnswersOnlyWhileOpenAndOnlyReads) {
  const std::string clip = FServer.BaseAddress() + "media/clip.wav";
  // POST is refused with 405 before any lookup. The missing file is the only URI the lookup ever
  // sees. Once FOpen is false the clip is refused with 403, again without a lookup.
  EXPECT_EQ(Fetch(clip, "POST").Status, 405u);
  EXPECT_EQ(Fetch(FServer.BaseAddress() + "media/other.wav", "GET").Status, 404u);
  FOpen = false;
  const TReply closed = Fetch(clip, "GET");
  EXPECT_EQ(closed.Status, 403u);
  EXPECT_EQ(closed.Body, "");
  EXPECT_EQ(FAsked, std::vector<std::string>{"file:///media/other.wav"});
}

}  // namespace
}  // namespace velarin::platform
