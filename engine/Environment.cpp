/*
 * Creates the WebKit web context behind an environment, with a website data manager on the given
 * data and cache folders and the application scheme registered, and serves the environment's
 * requests. Creating a controller is deferred to the main loop through InvokeLater. Its completion
 * handler then receives either the controller or an error code. Scheme requests are answered by
 * TWebView::AnswerAppSchemeRequest, run through GuardCallback.
 */
#include "engine/Environment.h"

#include "engine/AppScheme.h"
#include "engine/CallbackGuard.h"
#include "engine/Controller.h"
#include "engine/EngineVersion.h"
#include "engine/MainLoop.h"
#include "engine/WebResource.h"
#include "engine/WebView.h"

#include <utility>

namespace velarin::engine {
namespace {

void HandleAppSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  // WebKit calls this as a plain C callback with no user data, so the request alone is handed on.
  GuardCallback("the application scheme handler", [request] { TWebView::AnswerAppSchemeRequest(request); });
}

}  // namespace

std::shared_ptr<TEnvironment> TEnvironment::Create(const TUserDataFolders& folders) {
  // This reference is dropped when Create returns; the context built from the manager keeps it
  // alive.
  const auto dataManager = platform::AdoptGObject(webkit_website_data_manager_new(
      "base-data-directory", folders.Data.c_str(), "base-cache-directory", folders.Cache.c_str(), nullptr));
  auto context = platform::AdoptGObject(webkit_web_context_new_with_website_data_manager(dataManager.get()));

  // The scheme is secure (a secure context, like https) and may be fetched. It is deliberately
  // not registered as local: WebKit gives the pages of local schemes an opaque origin, so
  // history.pushState would throw, the application's own frames would be cross-origin and its
  // fetches of its own files would need CORS headers.
  webkit_web_context_register_uri_scheme(context.get(), kAppScheme, HandleAppSchemeRequest, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  // Plain new rather than make_shared, because the constructor is private.
  return std::shared_ptr<TEnvironment>(new TEnvironment(folders, std::move(context)));
}

TEnvironment::TEnvironment(TUserDataFolders folders, platform::TGObjectPtr<WebKitWebContext> context)
    : FFolders(std::move(folders)), FContext(std::move(context)) {}

HRESULT TEnvironment::CreateCoreWebView2Controller(TNativeWindow parentWindow, TCreateControllerCompleted completed) {
  if (!completed) return E_POINTER;
  // Argument checks run at once, so a bad call fails with E_POINTER or E_INVALIDARG and the
  // completion handler is never called.
  if (!parentWindow || !GTK_IS_CONTAINER(parentWindow)) return E_INVALIDARG;
  // The lambda holds its own reference to the parent, so the widget is still valid when the
  // deferred call runs.
  auto parent = platform::RefGObject(GTK_WIDGET(parentWindow));
  InvokeLater("CreateCoreWebView2Controller",
              [self = shared_from_this(), parent = std::shared_ptr<GtkWidget>(std::move(parent)),
               completed = std::move(completed)] {
                // The parent may have been destroyed between the request and this run; the caller
                // then gets E_ABORT and no controller.
                if (gtk_widget_in_destruction(parent.get())) {
                  completed(E_ABORT, nullptr);
                  return;
                }
                HRESULT result = S_OK;
                std::shared_ptr<IBrowserController> controller;
                // A throw while creating the controller is reported and becomes E_FAIL with a null
                // controller, so completed is called exactly once on every path.
                try {
                  controller = TController::Create(self, parent.get());
                } catch (...) {
                  ReportCallbackError("CreateCoreWebView2Controller", std::current_exception());
                  result = E_FAIL;
                }
                completed(result, controller);
              });
  return S_OK;
}

HRESULT TEnvironment::CreateWebResourceResponse(std::string content, int statusCode, const std::string& reasonPhrase,
                                                const std::string& headers,
                                                std::shared_ptr<IWebResourceResponse>& response) {
  return TWebResourceResponse::Create(std::move(content), statusCode, reasonPhrase, headers, response);
}

// Always S_OK: unlike the module's version query, this does not check whether GTK can initialise.
HRESULT TEnvironment::get_BrowserVersionString(std::string& version) {
  version = WebKitVersionString();
  return S_OK;
}

}  // namespace velarin::engine
