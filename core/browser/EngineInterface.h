#pragma once
// What the system asks of the browser engine. The engine module (a shared library loaded at
// run time) implements these interfaces; the browser control and the page host use nothing
// else. Every call returns a result code; events and completions arrive on the
// user-interface thread, except the environment completion, which may arrive on any thread.

#include "core/browser/EngineEvent.h"
#include "core/browser/EngineResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velarin::engine {

// A native window of the platform layer that a controller places its web view in
// (on Linux a GtkWidget*; a GtkLayout positions the web view at its bounds).
using TNativeWindow = void*;

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TMoveFocusReason { Programmatic = 0, Next = 1, Previous = 2 };
enum class TKeyEventKind { KeyDown = 0, KeyUp = 1, SystemKeyDown = 2, SystemKeyUp = 3 };
enum class TImageFormat { Png = 0, Jpeg = 1 };
enum class TPermissionState { Default = 0, Allow = 1, Deny = 2 };
enum class TPermissionKind {
  Unknown = 0,
  Microphone = 1,
  Camera = 2,
  Geolocation = 3,
  Notifications = 4,
  OtherSensors = 5,
  ClipboardRead = 6
};
enum class TScriptDialogKind { Alert = 0, Confirm = 1, Prompt = 2, BeforeUnload = 3 };
enum class TProcessFailedKind {
  BrowserProcessExited = 0,
  RenderProcessExited = 1,
  RenderProcessUnresponsive = 2,
  FrameRenderProcessExited = 3,
  UtilityProcessExited = 4
};
enum class TWebResourceContext {
  All = 0,
  Document,
  Stylesheet,
  Image,
  Media,
  Font,
  Script,
  XmlHttpRequest,
  Fetch,
  TextTrack,
  EventSource,
  Websocket,
  Manifest,
  SignedExchange,
  Ping,
  CspViolationReport,
  Other
};
enum class TWebErrorStatus {
  Unknown = 0,
  CertificateCommonNameIsIncorrect,
  CertificateExpired,
  ClientCertificateContainsErrors,
  CertificateRevoked,
  CertificateIsInvalid,
  ServerUnreachable,
  Timeout,
  ErrorHttpInvalidServerResponse,
  ConnectionAborted,
  ConnectionReset,
  Disconnected,
  CannotConnect,
  HostNameNotResolved,
  OperationCanceled,
  RedirectFailed,
  UnexpectedError
};

// ---- Event arguments -------------------------------------------------------------------

struct TEmptyEventArgs {};

class INavigationStartingEventArgs {
public:
  virtual ~INavigationStartingEventArgs() = default;
  virtual HRESULT get_Uri(std::string& uri) = 0;
  virtual HRESULT get_IsUserInitiated(bool& value) = 0;
  virtual HRESULT get_IsRedirected(bool& value) = 0;
  virtual HRESULT get_NavigationId(std::uint64_t& id) = 0;
  virtual HRESULT get_Cancel(bool& cancel) = 0;
  virtual HRESULT put_Cancel(bool cancel) = 0;
};

class INavigationCompletedEventArgs {
public:
  virtual ~INavigationCompletedEventArgs() = default;
  virtual HRESULT get_IsSuccess(bool& success) = 0;
  virtual HRESULT get_WebErrorStatus(TWebErrorStatus& status) = 0;
  virtual HRESULT get_NavigationId(std::uint64_t& id) = 0;
};

class ISourceChangedEventArgs {
public:
  virtual ~ISourceChangedEventArgs() = default;
  virtual HRESULT get_IsNewDocument(bool& value) = 0;
};

class IContentLoadingEventArgs {
public:
  virtual ~IContentLoadingEventArgs() = default;
  virtual HRESULT get_IsErrorPage(bool& value) = 0;
  virtual HRESULT get_NavigationId(std::uint64_t& id) = 0;
};

class INewWindowRequestedEventArgs {
public:
  virtual ~INewWindowRequestedEventArgs() = default;
  virtual HRESULT get_Uri(std::string& uri) = 0;
  virtual HRESULT get_IsUserInitiated(bool& value) = 0;
  virtual HRESULT get_Handled(bool& handled) = 0;
  // Handled: no window opens and the engine does nothing more with the request.
  virtual HRESULT put_Handled(bool handled) = 0;
};

class IWebResourceRequest {
public:
  virtual ~IWebResourceRequest() = default;
  // The URI as the page asked for it ("file:///P" for the application's own files).
  virtual HRESULT get_Uri(std::string& uri) = 0;
  virtual HRESULT get_Method(std::string& method) = 0;
};

// A response made by the environment; opaque to everyone but the engine.
class IWebResourceResponse {
public:
  virtual ~IWebResourceResponse() = default;
};

class IWebResourceRequestedEventArgs {
public:
  virtual ~IWebResourceRequestedEventArgs() = default;
  virtual HRESULT get_Request(std::shared_ptr<IWebResourceRequest>& request) = 0;
  virtual HRESULT get_ResourceContext(TWebResourceContext& context) = 0;
  // Answers the request; without a response the engine loads the URI by its own means.
  virtual HRESULT put_Response(std::shared_ptr<IWebResourceResponse> response) = 0;
};

class IScriptDialogOpeningEventArgs {
public:
  virtual ~IScriptDialogOpeningEventArgs() = default;
  virtual HRESULT get_Uri(std::string& uri) = 0;
  virtual HRESULT get_Kind(TScriptDialogKind& kind) = 0;
  virtual HRESULT get_Message(std::string& message) = 0;
  virtual HRESULT get_DefaultText(std::string& text) = 0;
  virtual HRESULT get_ResultText(std::string& text) = 0;
  virtual HRESULT put_ResultText(const std::string& text) = 0;
  // Confirms the dialog as if its OK button were pressed; otherwise it is cancelled.
  virtual HRESULT Accept() = 0;
};

class IPermissionRequestedEventArgs {
public:
  virtual ~IPermissionRequestedEventArgs() = default;
  virtual HRESULT get_Uri(std::string& uri) = 0;
  virtual HRESULT get_PermissionKind(TPermissionKind& kind) = 0;
  virtual HRESULT get_IsUserInitiated(bool& value) = 0;
  virtual HRESULT get_State(TPermissionState& state) = 0;
  virtual HRESULT put_State(TPermissionState state) = 0;
};

class IProcessFailedEventArgs {
public:
  virtual ~IProcessFailedEventArgs() = default;
  virtual HRESULT get_ProcessFailedKind(TProcessFailedKind& kind) = 0;
};

class IWebMessageReceivedEventArgs {
public:
  virtual ~IWebMessageReceivedEventArgs() = default;
  virtual HRESULT get_Source(std::string& uri) = 0;
  // The posted value as JSON text, valid while the event's handler runs. Not copied: a message
  // may be tens of megabytes.
  virtual HRESULT get_WebMessageAsJson(std::string_view& json) = 0;
  // The posted text when a string was posted; E_INVALIDARG for any other value.
  virtual HRESULT TryGetWebMessageAsString(std::string& text) = 0;
};

class IAcceleratorKeyPressedEventArgs {
public:
  virtual ~IAcceleratorKeyPressedEventArgs() = default;
  virtual HRESULT get_KeyEventKind(TKeyEventKind& kind) = 0;
  // Windows virtual-key code of the key (letters and digits are their upper-case ASCII).
  virtual HRESULT get_VirtualKey(std::uint32_t& key) = 0;
  // Key message parameter: repeat count, scan code and flags as a key message carries them.
  virtual HRESULT get_KeyEventLParam(std::int32_t& lParam) = 0;
  // Handled: the page does not get the key.
  virtual HRESULT put_Handled(bool handled) = 0;
};

class IMoveFocusRequestedEventArgs {
public:
  virtual ~IMoveFocusRequestedEventArgs() = default;
  virtual HRESULT get_Reason(TMoveFocusReason& reason) = 0;
  virtual HRESULT put_Handled(bool handled) = 0;
};

class IDevToolsProtocolEventReceivedEventArgs {
public:
  virtual ~IDevToolsProtocolEventReceivedEventArgs() = default;
  virtual HRESULT get_ParameterObjectAsJson(std::string& json) = 0;
};

class IDevToolsProtocolEventReceiver {
public:
  virtual ~IDevToolsProtocolEventReceiver() = default;
  virtual IEngineEvent<IDevToolsProtocolEventReceivedEventArgs>& DevToolsProtocolEventReceived() = 0;
};

// ---- Settings, web view, controller, environment ---------------------------------------

class IBrowserSettings {
public:
  virtual ~IBrowserSettings() = default;
  virtual HRESULT get_IsScriptEnabled(bool& value) = 0;
  virtual HRESULT put_IsScriptEnabled(bool value) = 0;
  virtual HRESULT get_IsWebMessageEnabled(bool& value) = 0;
  virtual HRESULT put_IsWebMessageEnabled(bool value) = 0;
  virtual HRESULT get_AreDefaultScriptDialogsEnabled(bool& value) = 0;
  virtual HRESULT put_AreDefaultScriptDialogsEnabled(bool value) = 0;
  virtual HRESULT get_IsStatusBarEnabled(bool& value) = 0;
  virtual HRESULT put_IsStatusBarEnabled(bool value) = 0;
  virtual HRESULT get_AreDevToolsEnabled(bool& value) = 0;
  virtual HRESULT put_AreDevToolsEnabled(bool value) = 0;
  virtual HRESULT get_AreDefaultContextMenusEnabled(bool& value) = 0;
  virtual HRESULT put_AreDefaultContextMenusEnabled(bool value) = 0;
  virtual HRESULT get_IsZoomControlEnabled(bool& value) = 0;
  virtual HRESULT put_IsZoomControlEnabled(bool value) = 0;
  virtual HRESULT get_IsBuiltInErrorPageEnabled(bool& value) = 0;
  virtual HRESULT put_IsBuiltInErrorPageEnabled(bool value) = 0;
};

using TExecuteScriptCompleted = std::function<void(HRESULT result, const std::string& resultObjectAsJson)>;
using TCapturePreviewCompleted = std::function<void(HRESULT result, const std::vector<std::uint8_t>& image)>;

class IBrowserWebView {
public:
  virtual ~IBrowserWebView() = default;

  virtual HRESULT Navigate(const std::string& uri) = 0;
  virtual HRESULT NavigateToString(const std::string& htmlContent) = 0;
  virtual HRESULT ExecuteScript(const std::string& javaScript, TExecuteScriptCompleted completed) = 0;
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoForward() = 0;
  virtual HRESULT Reload() = 0;
  virtual HRESULT Stop() = 0;
  // Runs in every new document before the page's own scripts. E_INVALIDARG for text that is
  // not UTF-8 or holds a NUL.
  virtual HRESULT AddScriptToExecuteOnDocumentCreated(const std::string& javaScript) = 0;
  // "*" matches every URI.
  virtual HRESULT AddWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) = 0;
  virtual HRESULT RemoveWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) = 0;
  // Arrives in the page as a `message` event whose data is the parsed value.
  virtual HRESULT PostWebMessageAsJson(const std::string& json) = 0;
  virtual HRESULT PostWebMessageAsString(const std::string& text) = 0;
  // The image of the visible page; `completed` receives it encoded in the format.
  virtual HRESULT CapturePreview(TImageFormat format, TCapturePreviewCompleted completed) = 0;

  virtual HRESULT get_Settings(std::shared_ptr<IBrowserSettings>& settings) = 0;
  virtual HRESULT get_DocumentTitle(std::string& title) = 0;
  virtual HRESULT get_Source(std::string& uri) = 0;
  virtual HRESULT get_CanGoBack(bool& value) = 0;
  virtual HRESULT get_CanGoForward(bool& value) = 0;
  virtual HRESULT get_ContainsFullScreenElement(bool& value) = 0;
  virtual HRESULT get_BrowserProcessId(std::uint32_t& processId) = 0;
  virtual HRESULT GetDevToolsProtocolEventReceiver(const std::string& eventName,
                                                   std::shared_ptr<IDevToolsProtocolEventReceiver>& receiver) = 0;

  virtual IEngineEvent<INavigationStartingEventArgs>& NavigationStarting() = 0;
  virtual IEngineEvent<INavigationCompletedEventArgs>& NavigationCompleted() = 0;
  virtual IEngineEvent<ISourceChangedEventArgs>& SourceChanged() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& HistoryChanged() = 0;
  virtual IEngineEvent<IContentLoadingEventArgs>& ContentLoading() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& DocumentTitleChanged() = 0;
  virtual IEngineEvent<INewWindowRequestedEventArgs>& NewWindowRequested() = 0;
  virtual IEngineEvent<INavigationStartingEventArgs>& FrameNavigationStarting() = 0;
  virtual IEngineEvent<INavigationCompletedEventArgs>& FrameNavigationCompleted() = 0;
  virtual IEngineEvent<IWebResourceRequestedEventArgs>& WebResourceRequested() = 0;
  virtual IEngineEvent<IScriptDialogOpeningEventArgs>& ScriptDialogOpening() = 0;
  virtual IEngineEvent<IPermissionRequestedEventArgs>& PermissionRequested() = 0;
  virtual IEngineEvent<IProcessFailedEventArgs>& ProcessFailed() = 0;
  virtual IEngineEvent<IWebMessageReceivedEventArgs>& WebMessageReceived() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& ContainsFullScreenElementChanged() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& WindowCloseRequested() = 0;
};

class IBrowserController {
public:
  virtual ~IBrowserController() = default;
  virtual HRESULT get_CoreWebView2(std::shared_ptr<IBrowserWebView>& webView) = 0;
  virtual HRESULT get_Bounds(TRect& bounds) = 0;
  virtual HRESULT put_Bounds(const TRect& bounds) = 0;
  virtual HRESULT get_IsVisible(bool& visible) = 0;
  virtual HRESULT put_IsVisible(bool visible) = 0;
  virtual HRESULT get_ZoomFactor(double& zoomFactor) = 0;
  virtual HRESULT put_ZoomFactor(double zoomFactor) = 0;
  virtual HRESULT MoveFocus(TMoveFocusReason reason) = 0;
  // Removes the web view from its window and releases it; later calls fail.
  virtual HRESULT Close() = 0;

  virtual IEngineEvent<TEmptyEventArgs>& ZoomFactorChanged() = 0;
  virtual IEngineEvent<IMoveFocusRequestedEventArgs>& MoveFocusRequested() = 0;
  virtual IEngineEvent<IAcceleratorKeyPressedEventArgs>& AcceleratorKeyPressed() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& GotFocus() = 0;
  virtual IEngineEvent<TEmptyEventArgs>& LostFocus() = 0;
};

using TCreateControllerCompleted = std::function<void(HRESULT result, std::shared_ptr<IBrowserController> controller)>;

class IBrowserEnvironment {
public:
  virtual ~IBrowserEnvironment() = default;
  // Completes later on the user-interface thread.
  virtual HRESULT CreateCoreWebView2Controller(TNativeWindow parentWindow, TCreateControllerCompleted completed) = 0;
  virtual HRESULT CreateWebResourceResponse(std::string content, int statusCode, const std::string& reasonPhrase,
                                            const std::string& headers,
                                            std::shared_ptr<IWebResourceResponse>& response) = 0;
  virtual HRESULT get_BrowserVersionString(std::string& version) = 0;
};

using TCreateEnvironmentCompleted =
    std::function<void(HRESULT result, std::shared_ptr<IBrowserEnvironment> environment)>;

// The entry points of the engine module.
class IEngineModule {
public:
  virtual ~IEngineModule() = default;
  // May be called from any thread; the completion may arrive on any thread. The
  // environment's user data lives under $WEBVIEW2_USER_DATA_FOLDER.
  virtual HRESULT CreateCoreWebView2Environment(TCreateEnvironmentCompleted completed) = 0;
  // The engine's version; empty (with a failure code) when the engine cannot be used.
  virtual HRESULT GetAvailableCoreWebView2BrowserVersionString(std::string& version) = 0;
};

// Name of the function the engine module exports: `IEngineModule* VelarinEngineModule()`,
// returning an object that lives as long as the module stays loaded.
inline constexpr const char* kEngineModuleEntryPoint = "VelarinEngineModule";
using TEngineModuleEntryPoint = IEngineModule* (*)();

// The shape of the interfaces above, as the module was built with them: raise it whenever one of
// them changes. A module of another version is never called; its classes would not match ours.
// The module exports `int VelarinEngineInterfaceVersion()`.
inline constexpr int kEngineInterfaceVersion = 1;
inline constexpr const char* kEngineInterfaceVersionSymbol = "VelarinEngineInterfaceVersion";
using TEngineInterfaceVersionFunction = int (*)();

}  // namespace velarin::engine
