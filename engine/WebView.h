#pragma once
// The web view: one WebKitWebView seen through the engine interface. Its handlers turn WebKit's
// signals into the interface's events; everything runs on the user-interface thread.

#include "core/browser/EngineInterface.h"
#include "engine/BrowserSettings.h"
#include "engine/ConsoleEvents.h"
#include "engine/NavigationEventArgs.h"
#include "engine/PageEventArgs.h"
#include "engine/ResourceFilters.h"
#include "engine/WebResource.h"
#include "platform/linux/GLibHandles.h"

#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarin::engine {

class TEnvironment;

class TWebView final : public IBrowserWebView, public std::enable_shared_from_this<TWebView> {
public:
  static std::shared_ptr<TWebView> Create(std::shared_ptr<TEnvironment> environment, WebKitWebView* view);
  ~TWebView() override;
  TWebView(const TWebView&) = delete;
  TWebView& operator=(const TWebView&) = delete;

  // Disconnects every handler and lets the view go; later calls fail with E_OBJECT_CLOSED and
  // pending completions are dropped. The controller destroys the widget afterwards.
  void Close();
  bool IsClosed() const { return FClosed; }
  const std::shared_ptr<TBrowserSettings>& Settings() const { return FSettings; }

  // Answers a request of the application scheme through the WebResourceRequested event of the
  // web view that made it; requests nobody answers fail.
  static void AnswerAppSchemeRequest(WebKitURISchemeRequest* request);

  HRESULT Navigate(const std::string& uri) override;
  HRESULT NavigateToString(const std::string& htmlContent) override;
  HRESULT ExecuteScript(const std::string& javaScript, TExecuteScriptCompleted completed) override;
  HRESULT GoBack() override;
  HRESULT GoForward() override;
  HRESULT Reload() override;
  HRESULT Stop() override;
  HRESULT AddScriptToExecuteOnDocumentCreated(const std::string& javaScript) override;
  HRESULT AddWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) override;
  HRESULT RemoveWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) override;
  HRESULT PostWebMessageAsJson(const std::string& json) override;
  HRESULT PostWebMessageAsString(const std::string& text) override;
  HRESULT CapturePreview(TImageFormat format, TCapturePreviewCompleted completed) override;

  HRESULT get_Settings(std::shared_ptr<IBrowserSettings>& settings) override;
  HRESULT get_DocumentTitle(std::string& title) override;
  HRESULT get_Source(std::string& uri) override;
  HRESULT get_CanGoBack(bool& value) override;
  HRESULT get_CanGoForward(bool& value) override;
  HRESULT get_ContainsFullScreenElement(bool& value) override;
  HRESULT get_BrowserProcessId(std::uint32_t& processId) override;
  HRESULT GetDevToolsProtocolEventReceiver(const std::string& eventName,
                                           std::shared_ptr<IDevToolsProtocolEventReceiver>& receiver) override;

  IEngineEvent<INavigationStartingEventArgs>& NavigationStarting() override { return FNavigationStarting; }
  IEngineEvent<INavigationCompletedEventArgs>& NavigationCompleted() override { return FNavigationCompleted; }
  IEngineEvent<ISourceChangedEventArgs>& SourceChanged() override { return FSourceChanged; }
  IEngineEvent<TEmptyEventArgs>& HistoryChanged() override { return FHistoryChanged; }
  IEngineEvent<IContentLoadingEventArgs>& ContentLoading() override { return FContentLoading; }
  IEngineEvent<TEmptyEventArgs>& DocumentTitleChanged() override { return FDocumentTitleChanged; }
  IEngineEvent<INewWindowRequestedEventArgs>& NewWindowRequested() override { return FNewWindowRequested; }
  IEngineEvent<INavigationStartingEventArgs>& FrameNavigationStarting() override { return FFrameNavigationStarting; }
  IEngineEvent<INavigationCompletedEventArgs>& FrameNavigationCompleted() override { return FFrameNavigationCompleted; }
  IEngineEvent<IWebResourceRequestedEventArgs>& WebResourceRequested() override { return FWebResourceRequested; }
  IEngineEvent<IScriptDialogOpeningEventArgs>& ScriptDialogOpening() override { return FScriptDialogOpening; }
  IEngineEvent<IPermissionRequestedEventArgs>& PermissionRequested() override { return FPermissionRequested; }
  IEngineEvent<IProcessFailedEventArgs>& ProcessFailed() override { return FProcessFailed; }
  IEngineEvent<IWebMessageReceivedEventArgs>& WebMessageReceived() override { return FWebMessageReceived; }
  IEngineEvent<TEmptyEventArgs>& ContainsFullScreenElementChanged() override { return FFullScreenChanged; }
  IEngineEvent<TEmptyEventArgs>& WindowCloseRequested() override { return FWindowCloseRequested; }

private:
  TWebView(std::shared_ptr<TEnvironment> environment, WebKitWebView* view);
  void ConnectSignals();
  std::string CurrentSource() const;

  // Navigation (WebViewNavigation.cpp).
  static gboolean HandleDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer data);
  static void HandleLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer data);
  static gboolean HandleLoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError*, gpointer data);
  static gboolean HandleTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data);
  static void HandleUriChanged(GObject*, GParamSpec*, gpointer data);
  static void HandleTitleChanged(GObject*, GParamSpec*, gpointer data);
  static void HandleHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data);
  bool DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  bool DecideFrameResponse(WebKitResponsePolicyDecision* decision);
  void LoadChanged(WebKitLoadEvent event);
  void LoadStarted();
  bool LoadFailed(const std::string& failingUri, const GError* error);
  void RaiseNavigationStarting(const std::string& uri, bool redirected, bool userInitiated);
  void RaiseNavigationCompleted(bool success, TWebErrorStatus status);

  // The page's requests (WebViewRequests.cpp).
  static GtkWidget* HandleCreate(WebKitWebView*, WebKitNavigationAction*, gpointer data);
  static gboolean HandleScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer data);
  static gboolean HandlePermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer data);
  static gboolean HandleContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data);
  static gboolean HandleEnterFullScreen(WebKitWebView*, gpointer data);
  static gboolean HandleLeaveFullScreen(WebKitWebView*, gpointer data);
  static void HandleClose(WebKitWebView*, gpointer data);
  static void HandleWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);
  static void HandleResponsiveChanged(GObject*, GParamSpec*, gpointer data);
  GtkWidget* CreateNewWindow(WebKitNavigationAction* action);
  bool OpenScriptDialog(WebKitScriptDialog* dialog);
  bool DecidePermission(WebKitPermissionRequest* request);
  void SetFullScreen(bool fullScreen);
  void AnswerRequest(WebKitURISchemeRequest* request);

  // Scripts and web messages (WebViewScripts.cpp).
  static gboolean HandleScriptMessage(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer data);
  void ReceiveMessage(JSCValue* value, WebKitScriptMessageReply* reply);
  struct TMessageBatch;
  struct TIncomingMessage {
    std::shared_ptr<TMessageBatch> Batch;
    platform::TGlibPtr<char, g_free> Json;
    bool Last = false;  // the batch's last message
  };
  struct THandledMessage {
    TMessageBatch* Batch;
    bool Last;
  };
  void HandleMessages();
  void HandleMessage(TIncomingMessage& message);
  static gboolean ContinueMessages(gpointer data);
  void SendGathered(const TMessageBatch* except);
  void Answer(TMessageBatch& batch, const std::string* last);
  HRESULT PostMessageJson(const std::string& json);

  // The inspector (WebViewInspector.cpp).
  static gboolean HandleInspectorAttach(WebKitWebInspector* inspector, gpointer data);

  // The page's console (WebViewConsole.cpp).
  static void HandleConsoleMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data);
  void ReceiveConsoleMessage(JSCValue* value);

  // Keeps the environment, and with it the one web context of its data folders, while the web
  // view lives, so that a new environment request gets the same context.
  std::shared_ptr<TEnvironment> FEnvironment;
  platform::TGObjectPtr<WebKitWebView> FView;
  platform::TGObjectPtr<WebKitUserContentManager> FContentManager;
  platform::TGObjectPtr<GCancellable> FCancellable;
  std::shared_ptr<TBrowserSettings> FSettings;
  std::vector<platform::TSignalConnection> FConnections;
  TResourceFilters FFilters;
  bool FClosed = false;
  bool FFullScreen = false;
  // The page's messages come in batches, each with one promise that carries the host's messages
  // posted while its messages are handled (WebViewScripts.cpp). Messages wait here until their
  // turn; those being handled are listed innermost last (a handler may run a nested main loop).
  std::deque<TIncomingMessage> FIncoming;
  std::vector<THandledMessage> FHandling;
  guint FContinueSource = 0;
  // Counts the documents the view has committed to, so that a late reply is dropped once the
  // page that asked has gone.
  std::uint64_t FDocument = 0;
  bool FConsoleRelayAdded = false;
  std::map<std::string, std::shared_ptr<TDevToolsProtocolEventReceiver>, std::less<>> FConsoleReceivers;

  // Navigation state of the main frame. WebKit's policy decisions do not tell the main frame
  // from subframes, its load events concern the main frame only, so navigations are reported
  // from the load events.
  struct TPendingAction {
    std::string Uri;
    bool UserGesture = false;
  };
  TPendingAction FLastAction;  // the navigation action decided last, until its load starts
  std::uint64_t FNavigationId = 0;
  std::uint64_t FLastNavigationId = 0;
  bool FLoadFailed = false;                           // the current load already reported its failure
  bool FInErrorPage = false;                          // the current load shows WebKit's error page
  std::optional<std::string> FErrorPageUri;           // an error page WebKit is about to load
  std::optional<TWebErrorStatus> FCertificateStatus;  // the certificate error of the current load
  std::string FLastSource;

  TEngineEvent<INavigationStartingEventArgs> FNavigationStarting;
  TEngineEvent<INavigationCompletedEventArgs> FNavigationCompleted;
  TEngineEvent<ISourceChangedEventArgs> FSourceChanged;
  TEngineEvent<TEmptyEventArgs> FHistoryChanged;
  TEngineEvent<IContentLoadingEventArgs> FContentLoading;
  TEngineEvent<TEmptyEventArgs> FDocumentTitleChanged;
  TEngineEvent<INewWindowRequestedEventArgs> FNewWindowRequested;
  TEngineEvent<INavigationStartingEventArgs> FFrameNavigationStarting;
  TEngineEvent<INavigationCompletedEventArgs> FFrameNavigationCompleted;
  TEngineEvent<IWebResourceRequestedEventArgs> FWebResourceRequested;
  TEngineEvent<IScriptDialogOpeningEventArgs> FScriptDialogOpening;
  TEngineEvent<IPermissionRequestedEventArgs> FPermissionRequested;
  TEngineEvent<IProcessFailedEventArgs> FProcessFailed;
  TEngineEvent<IWebMessageReceivedEventArgs> FWebMessageReceived;
  TEngineEvent<TEmptyEventArgs> FFullScreenChanged;
  TEngineEvent<TEmptyEventArgs> FWindowCloseRequested;
};

}  // namespace velarin::engine
