#pragma once
// Requests of the application's scheme as the host sees them, and the responses it answers
// them with.

#include "core/browser/EngineInterface.h"
#include "engine/HeaderLines.h"
#include "engine/OutValue.h"
#include "platform/linux/GLibHandles.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace velarin::engine {

class TWebResourceResponse final : public IWebResourceResponse {
public:
  // Fails (E_INVALIDARG) for a status outside 100-599 or header text that does not parse.
  static HRESULT Create(std::string content, int statusCode, const std::string& reasonPhrase,
                        const std::string& headers, std::shared_ptr<IWebResourceResponse>& response);

  // Finishes the request with this response; one response may answer any number of requests.
  void Answer(WebKitURISchemeRequest* request) const;

private:
  TWebResourceResponse(std::string content, int statusCode, std::string reasonPhrase, std::vector<THeaderLine> headers);

  platform::TGlibPtr<GBytes, g_bytes_unref> FContent;
  int FStatusCode;
  std::string FReasonPhrase;
  std::vector<THeaderLine> FHeaders;
};

class TWebResourceRequest final : public IWebResourceRequest {
public:
  TWebResourceRequest(std::string uri, std::string method) : FUri(std::move(uri)), FMethod(std::move(method)) {}
  HRESULT get_Uri(std::string& uri) override { return Out(uri, FUri); }
  HRESULT get_Method(std::string& method) override { return Out(method, FMethod); }

private:
  std::string FUri;
  std::string FMethod;
};

class TWebResourceRequestedEventArgs final : public IWebResourceRequestedEventArgs {
public:
  explicit TWebResourceRequestedEventArgs(std::shared_ptr<TWebResourceRequest> request)
      : FRequest(std::move(request)) {}

  HRESULT get_Request(std::shared_ptr<IWebResourceRequest>& request) override { return Out(request, FRequest); }
  // WebKit does not tell the kind of resource; All stands for "unknown".
  HRESULT get_ResourceContext(TWebResourceContext& context) override { return Out(context, TWebResourceContext::All); }
  // Only responses made by CreateWebResourceResponse can answer a request.
  HRESULT put_Response(std::shared_ptr<IWebResourceResponse> response) override;

  const std::shared_ptr<TWebResourceResponse>& Response() const { return FResponse; }

private:
  std::shared_ptr<TWebResourceRequest> FRequest;
  std::shared_ptr<TWebResourceResponse> FResponse;
};

// Fails a request that nobody answered, so that the page sees a failed load.
void FailUnansweredRequest(WebKitURISchemeRequest* request);

}  // namespace velarin::engine
