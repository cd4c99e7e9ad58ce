#pragma once
// The engine's environment: one WebKit web context with its own data folders and the
// application's URI scheme.

#include "core/browser/EngineInterface.h"
#include "engine/UserDataFolders.h"
#include "platform/linux/GLibHandles.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace velarin::engine {

class TEnvironment final : public IBrowserEnvironment, public std::enable_shared_from_this<TEnvironment> {
public:
  // On the user-interface thread.
  static std::shared_ptr<TEnvironment> Create(const TUserDataFolders& folders);

  // parentWindow: a GtkContainer (a GtkLayout places the web view at the controller's bounds).
  HRESULT CreateCoreWebView2Controller(TNativeWindow parentWindow, TCreateControllerCompleted completed) override;
  HRESULT CreateWebResourceResponse(std::string content, int statusCode, const std::string& reasonPhrase,
                                    const std::string& headers,
                                    std::shared_ptr<IWebResourceResponse>& response) override;
  HRESULT get_BrowserVersionString(std::string& version) override;

  const TUserDataFolders& Folders() const { return FFolders; }
  WebKitWebContext* Context() const { return FContext.get(); }

private:
  TEnvironment(TUserDataFolders folders, platform::TGObjectPtr<WebKitWebContext> context);

  TUserDataFolders FFolders;
  platform::TGObjectPtr<WebKitWebContext> FContext;
};

}  // namespace velarin::engine
