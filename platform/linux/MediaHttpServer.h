#pragma once
// Serves the application's media to WebKit's media player, which cannot read the application's
// own scheme: an HTTP server on 127.0.0.1 (a port the system picks) that answers only requests
// whose path starts with a secret token made for this process, "/TOKEN/P" for the page address
// "file:///P". It answers GET and HEAD with single byte ranges (206, 416) sent as views of one
// shared copy of the file, and the CORS preflight of media elements marked crossorigin. It runs
// on the thread's default main context; requests are answered there.

#include "platform/linux/GLibHandles.h"

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velarin::platform {

struct TMediaFile {
  std::shared_ptr<const std::string> Bytes;  // shared with whoever else holds the file
  std::string ContentType;
};

class TMediaHttpServer {
public:
  // The file a "file:///" address names (a request for a missing one gets 404).
  using TFind = std::function<std::optional<TMediaFile>(const std::string& fileUri)>;
  // Whether requests are answered now (403 otherwise).
  using TIsOpen = std::function<bool()>;

  TMediaHttpServer(TFind find, TIsOpen isOpen);
  ~TMediaHttpServer();
  TMediaHttpServer(const TMediaHttpServer&) = delete;
  TMediaHttpServer& operator=(const TMediaHttpServer&) = delete;

  // "http://127.0.0.1:PORT/TOKEN/". The server starts listening on the first call, so a
  // program that never needs it pays nothing. Throws std::runtime_error when it cannot listen.
  const std::string& BaseAddress();

private:
  static void HandleRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
  void Answer(SoupServerMessage* message, const char* path);
  void AnswerFile(SoupServerMessage* message, const TMediaFile& file, bool withBody);

  TFind FFind;
  TIsOpen FIsOpen;
  std::string FToken;
  std::string FBaseAddress;
  TGObjectPtr<SoupServer> FServer;
};

}  // namespace velarin::platform
