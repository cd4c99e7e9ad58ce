#pragma once
// The browser control: hosts one web view of the engine in its own native window. It creates
// the environment, controller and web view asynchronously, turns the engine's events into its
// own, follows its window in size, visibility and focus, hands keyboard shortcuts to the
// window that contains it, and closes everything when destroyed or re-initialised.
//
// Everything runs on the user-interface thread except the environment request, which a
// short-lived worker thread issues; results come back through the IUiQueue. The loader and the
// queue must outlive every control (they are process-wide): the worker thread and the engine's
// completions may outlive the control, and use them afterwards.

#include "core/browser/BrowserPlatform.h"
#include "core/browser/EdgeBrowserArgs.h"
#include "core/browser/EdgeError.h"
#include "core/browser/EdgeResultRecorder.h"
#include "core/browser/EngineInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velarin {

enum class TBrowserControlState { None, Creating, Created, Failed };
enum class TPreviewFormat { PNG, JPEG };
// The commands of the top-level window's system menu that concern the web view.
enum class TSystemCommand { Minimize, Restore, Other };

class TCustomEdgeBrowser;

using TBrowserNotifyEvent = std::function<void(TCustomEdgeBrowser& sender)>;
using TWebViewStatusEvent = std::function<void(TCustomEdgeBrowser& sender, engine::HRESULT result)>;
using TNavigationStartingEvent = std::function<void(TCustomEdgeBrowser& sender, TNavigationStartingEventArgs& args)>;
using TNavigationCompletedEvent =
    std::function<void(TCustomEdgeBrowser& sender, bool isSuccess, engine::TWebErrorStatus webErrorStatus)>;
using TSourceChangedEvent = std::function<void(TCustomEdgeBrowser& sender, bool isNewDocument)>;
using THistoryChangedEvent = TBrowserNotifyEvent;
using TContentLoadingEvent =
    std::function<void(TCustomEdgeBrowser& sender, bool isErrorPage, std::uint64_t navigationId)>;
using TDocumentTitleChangedEvent = std::function<void(TCustomEdgeBrowser& sender, const std::string& documentTitle)>;
using TNewWindowRequestedEvent = std::function<void(TCustomEdgeBrowser& sender, TNewWindowRequestedEventArgs& args)>;
using TWebResourceRequestedEvent =
    std::function<void(TCustomEdgeBrowser& sender, TWebResourceRequestedEventArgs& args)>;
using TScriptDialogOpeningEvent = std::function<void(TCustomEdgeBrowser& sender, TScriptDialogOpeningEventArgs& args)>;
using TPermissionRequestedEvent = std::function<void(TCustomEdgeBrowser& sender, TPermissionRequestedEventArgs& args)>;
using TProcessFailedEvent =
    std::function<void(TCustomEdgeBrowser& sender, engine::TProcessFailedKind processFailedKind)>;
using TWebMessageReceivedEvent = std::function<void(TCustomEdgeBrowser& sender, TWebMessageReceivedEventArgs& args)>;
using TContainsFullScreenElementChangedEvent =
    std::function<void(TCustomEdgeBrowser& sender, bool containsFullScreenElement)>;
using TZoomFactorChangedEvent = std::function<void(TCustomEdgeBrowser& sender, double zoomFactor)>;
using TExecuteScriptEvent =
    std::function<void(TCustomEdgeBrowser& sender, engine::HRESULT result, const std::string& resultObjectAsJson)>;
using TDevToolsProtocolEventReceivedEvent = std::function<void(
    TCustomEdgeBrowser& sender, const std::string& cdpEventName, const std::string& parameterObjectAsJson)>;

class TCustomEdgeBrowser {
public:
  // `engineModulePath`: the engine module the control loads through `loader`.
  TCustomEdgeBrowser(IEngineLoader& loader, IUiQueue& queue, std::string engineModulePath);
  virtual ~TCustomEdgeBrowser();
  TCustomEdgeBrowser(const TCustomEdgeBrowser&) = delete;
  TCustomEdgeBrowser& operator=(const TCustomEdgeBrowser&) = delete;

  // ---- Lifecycle -------------------------------------------------------------------------

  // The window the control lives in (not owned); a non-null one starts CreateWebView.
  void SetParent(IControlWindow* window);
  // Starts a creation on a worker thread unless a web view exists or one is under way.
  void CreateWebView();
  // Closes the web view and requests a new environment at once on this thread, whatever the
  // state; results of an earlier creation still under way are dropped from then on.
  void ReinitializeWebView();
  void ReinitializeWebViewWithNewBrowser();
  // Detaches every handler from the engine and closes the controller; the environment, the
  // settings reference and the state stay.
  void CloseWebView();
  // The engine's browser process ends by itself once its web views are closed, so this only
  // closes the web view: the core has no business waiting for or ending other processes.
  void CloseBrowserProcess();
  // Called by the platform after it recreated the control's native window: the controller
  // belonged to the old one.
  void HandleRecreated();

  // ---- Hosting, called by the platform ---------------------------------------------------

  // Gives the web view its share (SizeRatio) of the window's client area.
  void Resize();
  void VisibleChanged();
  // Minimising hides the web view and restoring shows it; other commands change nothing.
  void SystemCommand(TSystemCommand command);
  void SetFocus();
  // The control received the input focus.
  void DoEnter();
  // The control lost the input focus.
  void DoExit();

  // ---- Operations: without a web view they do nothing (capture aside) --------------------

  // Before the web view exists, a URL that is not blank is kept in LastURL for the creation.
  void Navigate(const std::string& url);
  void NavigateToString(const std::string& htmlContent);
  // Completes through OnExecuteScript.
  void ExecuteScript(const std::string& javaScript);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();
  void AddWebResourceRequestedFilter(const std::string& url, engine::TWebResourceContext resourceContext);
  void RemoveWebResourceRequestedFilter(const std::string& url, engine::TWebResourceContext resourceContext);
  // One handler per event name: subscribing again replaces the earlier one.
  void SubscribeToCDPEvent(const std::string& cdpEventName);
  // Both forms complete through OnCapturePreviewCompleted, which also reports a failure to
  // write the image. The file is written (replaced) when the engine delivers the image; the
  // stream is written from its start, and the caller keeps it alive until the event. Without
  // a web view nothing is captured and E_FAIL is recorded.
  void CapturePreview(const std::string& fileName, TPreviewFormat previewFormat);
  void CapturePreview(std::ostream& stream, TPreviewFormat previewFormat);

  // ---- Properties ------------------------------------------------------------------------

  // Failed as soon as any stage of a creation fails (module, environment or controller), so
  // that a later CreateWebView may start again.
  TBrowserControlState BrowserControlState() const { return FBrowserControlState; }
  // Environment, controller, web view and settings are all present.
  bool WebViewCreated() const;
  // Read without the lock, from any thread.
  engine::HRESULT LastErrorCode() const { return FRecorder->LastErrorCode(); }
  const std::string& LastURL() const { return FLastURL; }
  void SetLastURL(const std::string& url) { FLastURL = url; }
  double SizeRatio() const { return FSizeRatio; }
  void SetSizeRatio(double sizeRatio);

  std::shared_ptr<engine::IBrowserWebView> DefaultInterface() const { return FWebView; }
  std::shared_ptr<engine::IBrowserController> ControllerInterface() const { return FWebViewController; }
  std::shared_ptr<engine::IBrowserEnvironment> EnvironmentInterface() const { return FWebViewEnvironment; }
  std::shared_ptr<engine::IBrowserSettings> SettingsInterface() const { return FWebViewSettings; }

  // Empty, false or 0 without a web view or when the engine's read fails.
  std::string DocumentTitle();
  // "about:blank" in any letter case reads as empty.
  std::string LocationURL();
  bool CanGoBack();
  bool CanGoForward();
  bool ContainsFullScreenElement();
  std::uint32_t BrowserProcessID();
  // From the environment with a web view, from the engine module without.
  std::string BrowserVersionInfo();
  // 1.0 is 100 %; reads 0 and ignores writes without a controller.
  double ZoomFactor();
  void SetZoomFactor(double zoomFactor);

  // The settings flags raise EEdgeError "WebView2 not instantiated" without settings, and
  // when reading fails.
  bool ScriptEnabled();
  void SetScriptEnabled(bool value);
  bool WebMessageEnabled();
  void SetWebMessageEnabled(bool value);
  bool DefaultScriptDialogsEnabled();
  void SetDefaultScriptDialogsEnabled(bool value);
  bool StatusBarEnabled();
  void SetStatusBarEnabled(bool value);
  bool DevToolsEnabled();
  void SetDevToolsEnabled(bool value);
  bool DefaultContextMenusEnabled();
  void SetDefaultContextMenusEnabled(bool value);
  bool ZoomControlEnabled();
  void SetZoomControlEnabled(bool value);
  bool BuiltInErrorPageEnabled();
  void SetBuiltInErrorPageEnabled(bool value);

  // ---- Events: called on the user-interface thread when assigned at that moment ----------

  // The end of every creation, successful or not.
  TWebViewStatusEvent OnCreateWebViewCompleted;
  TNavigationStartingEvent OnNavigationStarting;
  TNavigationCompletedEvent OnNavigationCompleted;
  TSourceChangedEvent OnSourceChanged;
  THistoryChangedEvent OnHistoryChanged;
  TContentLoadingEvent OnContentLoading;
  TDocumentTitleChangedEvent OnDocumentTitleChanged;
  TNewWindowRequestedEvent OnNewWindowRequested;
  TNavigationStartingEvent OnFrameNavigationStarting;
  TNavigationCompletedEvent OnFrameNavigationCompleted;
  TWebResourceRequestedEvent OnWebResourceRequested;
  TScriptDialogOpeningEvent OnScriptDialogOpening;
  TPermissionRequestedEvent OnPermissionRequested;
  TProcessFailedEvent OnProcessFailed;
  TWebMessageReceivedEvent OnWebMessageReceived;
  TContainsFullScreenElementChangedEvent OnContainsFullScreenElementChanged;
  TBrowserNotifyEvent OnWindowCloseRequested;
  TZoomFactorChangedEvent OnZoomFactorChanged;
  TExecuteScriptEvent OnExecuteScript;
  TWebViewStatusEvent OnCapturePreviewCompleted;
  TDevToolsProtocolEventReceivedEvent OnDevToolsProtocolEventReceived;
  // The control received or lost the input focus (DoEnter, DoExit).
  TBrowserNotifyEvent OnEnter;
  TBrowserNotifyEvent OnExit;

private:
  struct TEnvironmentRequest;
  struct TWebViewTokens {
    engine::TEventToken NavigationStarting, NavigationCompleted, SourceChanged, HistoryChanged, ContentLoading,
        DocumentTitleChanged, NewWindowRequested, FrameNavigationStarting, FrameNavigationCompleted,
        WebResourceRequested, ScriptDialogOpening, PermissionRequested, ProcessFailed, WebMessageReceived,
        ContainsFullScreenElementChanged, WindowCloseRequested;
  };
  struct TControllerTokens {
    engine::TEventToken ZoomFactorChanged, MoveFocusRequested, AcceleratorKeyPressed, GotFocus, LostFocus;
  };
  using TWeakControl = std::weak_ptr<TCustomEdgeBrowser>;

  // What callbacks that may outlive the control keep of it.
  TWeakControl Weak() const { return FSelf; }
  // The control behind `control` if it still exists and no creation began after `generation`.
  static TCustomEdgeBrowser* CurrentControl(const TWeakControl& control, std::uint64_t generation);
  bool Record(engine::HRESULT result) { return FRecorder->Record(result); }

  // Creation, in the order it runs.
  TEnvironmentRequest BeginInitialisation();
  static void RequestEnvironment(const TEnvironmentRequest& request);
  void EnvironmentCompleted(std::uint64_t generation, engine::HRESULT result,
                            std::shared_ptr<engine::IBrowserEnvironment> environment);
  void ControllerCompleted(engine::HRESULT result, std::shared_ptr<engine::IBrowserController> controller);
  void CreationFailed(engine::HRESULT result);

  // Engine events.
  void SubscribeEngineEvents();
  void UnsubscribeEngineEvents();
  void WebViewGotFocus();
  void AcceleratorKeyPressed(engine::IAcceleratorKeyPressedEventArgs& args);

  using TSettingsGetter = engine::HRESULT (engine::IBrowserSettings::*)(bool&);
  using TSettingsSetter = engine::HRESULT (engine::IBrowserSettings::*)(bool);
  bool ReadSetting(TSettingsGetter getter);
  void WriteSetting(TSettingsSetter setter, bool value);
  // Starts a capture whose image `write` stores; false from `write` reports a failure.
  void StartCapture(TPreviewFormat previewFormat, std::function<bool(const std::vector<std::uint8_t>&)> write);

  IEngineLoader& FLoader;
  const std::string FEngineModulePath;
  IUiQueue& FQueue;
  IControlWindow* FWindow = nullptr;

  TBrowserControlState FBrowserControlState = TBrowserControlState::None;
  std::shared_ptr<engine::IBrowserEnvironment> FWebViewEnvironment;
  std::shared_ptr<engine::IBrowserController> FWebViewController;
  std::shared_ptr<engine::IBrowserWebView> FWebView;
  std::shared_ptr<engine::IBrowserSettings> FWebViewSettings;
  double FSizeRatio = 1.0;
  bool FWebViewFocusEventActive = false;
  std::string FLastURL;
  // Shared with the creation's worker thread and the engine's completions.
  std::shared_ptr<TResultRecorder> FRecorder;
  // Present while the control's handlers are subscribed.
  std::optional<TWebViewTokens> FWebViewTokens;
  std::optional<TControllerTokens> FControllerTokens;
  std::map<std::string, engine::TEventToken> FDevToolsProtocolEventReceivedTokenMap;
  // Points at this control without owning it; reset first in the destructor, so every weak
  // copy held by a callback tells from then on that the control is gone.
  std::shared_ptr<TCustomEdgeBrowser> FSelf;
};

// The control as the program uses it.
class TEdgeBrowser final : public TCustomEdgeBrowser {
public:
  using TCustomEdgeBrowser::TCustomEdgeBrowser;
};

}  // namespace velarin
