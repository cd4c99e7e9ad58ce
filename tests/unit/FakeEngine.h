/*
 * Wires up fake engine objects in the same chain the real engine hands out: settings inside a web
 * view, inside a controller, inside an environment, which the module returns and the loader
 * exposes. Every fake writes to the one `TCallLog` of its `TFakeEngine`. The `TFakeResults` base
 * gives each method a result the test can override by name. `TFakeEvent` wraps `TEngineEvent` to
 * log subscriptions and let tests raise events. Objects reached from the worker thread keep their
 * data in shared, locked state blocks. Completions are stored and fired only when the test calls
 * the matching method.
 */
#pragma once
// A fake browser engine and platform for the browser control's tests. The fakes record the
// calls that change something in a shared log, answer with result codes the test chooses,
// hold the completions until the test fires them, and let the test raise engine events.
// The module, the loader and the queue are called from the control's worker thread too.

#include "core/browser/BrowserPlatform.h"
#include "core/browser/EngineInterface.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace velarin::fake {

using namespace engine;
using namespace std::chrono_literals;

// Ordered, mutex-guarded list of call entries. It is shared by reference, so it must outlive every
// fake that writes to it.
class TCallLog {
public:
  void Add(std::string entry);
  std::vector<std::string> Entries() const;
  void Clear();

private:
  // `mutable` so the const `Entries` can lock it.
  mutable std::mutex FLock;
  std::vector<std::string> FEntries;
};

// Logs "+Name" and "-Name" for each handler added or removed.
template <typename TArgs>
class TFakeEvent final : public IEngineEvent<TArgs> {
public:
  using typename IEngineEvent<TArgs>::THandler;
  TFakeEvent(TCallLog& log, std::string name) : FLog(log), FName(std::move(name)) {}

  // The subscription is logged before it is forwarded, so the log shows every attempt.
  TEventToken Add(THandler handler) override {
    FLog.Add("+" + FName);
    return FEvent.Add(std::move(handler));
  }
  void Remove(TEventToken token) override {
    FLog.Add("-" + FName);
    FEvent.Remove(token);
  }
  void Raise(TArgs& args) { FEvent.Raise(args); }
  // Only events without arguments get this overload, which raises with a fresh empty argument
  // object.
  void Raise() requires std::is_same_v<TArgs, TEmptyEventArgs> {
    TEmptyEventArgs args;
    FEvent.Raise(args);
  }
  std::size_t Count() const { return FEvent.Count(); }

private:
  TCallLog& FLog;
  std::string FName;
  TEngineEvent<TArgs> FEvent;
};

// Result codes by method name; S_OK unless the test set one.
class TFakeResults {
public:
  // Keyed by the exact method name, such as "put_Bounds" or "get_Settings".
  std::map<std::string, HRESULT> Results;

protected:
  explicit TFakeResults(TCallLog& log) : FLog(log) {}
  HRESULT Result(const std::string& method) const {
    const auto found = Results.find(method);
    return found == Results.end() ? S_OK : found->second;
  }
  // Logs "method" or "method:detail" and answers.
  HRESULT Call(const std::string& method, const std::string& detail = {}) {
    FLog.Add(detail.empty() ? method : method + ":" + detail);
    return Result(method);
  }
  // Only the result is looked up, nothing is logged, and `out` is written only on success, so a
  // failed read keeps the caller's old value.
  template <typename T>
  HRESULT Get(const std::string& method, const T& value, T& out) const {
    const HRESULT result = Result(method);
    if (Succeeded(result)) out = value;
    return result;
  }
  // Belongs to the base, so it is bound before any member event of a derived fake is built from
  // it.
  TCallLog& FLog;
};

class TFakeSettings final : public IBrowserSettings, public TFakeResults {
public:
  explicit TFakeSettings(TCallLog& log) : TFakeResults(log) {}
  // Flag values by engine property name ("IsScriptEnabled").
  std::map<std::string, bool> Flags;

  HRESULT get_IsScriptEnabled(bool& v) override { return Read("IsScriptEnabled", v); }
  HRESULT put_IsScriptEnabled(bool v) override { return Write("IsScriptEnabled", v); }
  HRESULT get_IsWebMessageEnabled(bool& v) override { return Read("IsWebMessageEnabled", v); }
  HRESULT put_IsWebMessageEnabled(bool v) override { return Write("IsWebMessageEnabled", v); }
  HRESULT get_AreDefaultScriptDialogsEnabled(bool& v) override { return Read("AreDefaultScriptDialogsEnabled", v); }
  HRESULT put_AreDefaultScriptDialogsEnabled(bool v) override { return Write("AreDefaultScriptDialogsEnabled", v); }
  HRESULT get_IsStatusBarEnabled(bool& v) override { return Read("IsStatusBarEnabled", v); }
  HRESULT put_IsStatusBarEnabled(bool v) override { return Write("IsStatusBarEnabled", v); }
  HRESULT get_AreDevToolsEnabled(bool& v) override { return Read("AreDevToolsEnabled", v); }
  HRESULT put_AreDevToolsEnabled(bool v) override { return Write("AreDevToolsEnabled", v); }
  HRESULT get_AreDefaultContextMenusEnabled(bool& v) override { return Read("AreDefaultContextMenusEnabled", v); }
  HRESULT put_AreDefaultContextMenusEnabled(bool v) override { return Write("AreDefaultContextMenusEnabled", v); }
  HRESULT get_IsZoomControlEnabled(bool& v) override { return Read("IsZoomControlEnabled", v); }
  HRESULT put_IsZoomControlEnabled(bool v) override { return Write("IsZoomControlEnabled", v); }
  HRESULT get_IsBuiltInErrorPageEnabled(bool& v) override { return Read("IsBuiltInErrorPageEnabled", v); }
  HRESULT put_IsBuiltInErrorPageEnabled(bool v) override { return Write("IsBuiltInErrorPageEnabled", v); }

private:
  // The result is looked up under "get_" plus the property name. The read is not logged.
  HRESULT Read(const std::string& name, bool& value) { return Get("get_" + name, Flags[name], value); }
  // Logs "put_Name:true" or "put_Name:false". The flag changes only when the result succeeds.
  HRESULT Write(const std::string& name, bool value) {
    const HRESULT result = Call("put_" + name, value ? "true" : "false");
    if (Succeeded(result)) Flags[name] = value;
    return result;
  }
};

class TFakeDevToolsReceiver final : public IDevToolsProtocolEventReceiver {
public:
  // Its subscriptions are logged as "+DevTools:" plus the event name.
  explicit TFakeDevToolsReceiver(TCallLog& log, const std::string& name) : Event(log, "DevTools:" + name) {}
  IEngineEvent<IDevToolsProtocolEventReceivedEventArgs>& DevToolsProtocolEventReceived() override { return Event; }
  TFakeEvent<IDevToolsProtocolEventReceivedEventArgs> Event;
};

class TFakeWebView final : public IBrowserWebView, public TFakeResults {
public:
  TFakeWebView(TCallLog& log, std::shared_ptr<IBrowserSettings> settings)
      : TFakeResults(log), Settings(std::move(settings)) {}

  std::shared_ptr<IBrowserSettings> Settings;
  std::string Title, Source;
  bool CanGoBackValue = false, CanGoForwardValue = false, FullScreenValue = false;
  std::uint32_t ProcessId = 0;
  // Receivers by DevTools event name; other names are not implemented, as in our engine.
  std::map<std::string, std::shared_ptr<TFakeDevToolsReceiver>> Receivers;
  // The last completions handed over, for the test to fire.
  TExecuteScriptCompleted ScriptCompleted;
  // The completion of the last `CapturePreview` call.
  TCapturePreviewCompleted CaptureCompleted;
  TImageFormat CaptureFormat = TImageFormat::Png;

  HRESULT Navigate(const std::string& uri) override { return Call("Navigate", uri); }
  HRESULT NavigateToString(const std::string& html) override { return Call("NavigateToString", html); }
  HRESULT ExecuteScript(const std::string& script, TExecuteScriptCompleted completed) override {
    // Stored before the result is known, so even a failed call leaves a completion the test can
    // fire.
    ScriptCompleted = std::move(completed);
    return Call("ExecuteScript", script);
  }
  HRESULT GoBack() override { return Call("GoBack"); }
  HRESULT GoForward() override { return Call("GoForward"); }
  HRESULT Reload() override { return Call("Reload"); }
  HRESULT Stop() override { return Call("Stop"); }
  HRESULT AddScriptToExecuteOnDocumentCreated(const std::string& script) override {
    return Call("AddScriptToExecuteOnDocumentCreated", script);
  }
  HRESULT AddWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) override {
    // Logs the filter as "uri,context", with the context as its integer value.
    return Call("AddWebResourceRequestedFilter", uri + "," + std::to_string(static_cast<int>(context)));
  }
  HRESULT RemoveWebResourceRequestedFilter(const std::string& uri, TWebResourceContext context) override {
    return Call("RemoveWebResourceRequestedFilter", uri + "," + std::to_string(static_cast<int>(context)));
  }
  HRESULT PostWebMessageAsJson(const std::string& json) override { return Call("PostWebMessageAsJson", json); }
  HRESULT PostWebMessageAsString(const std::string& text) override { return Call("PostWebMessageAsString", text); }
  HRESULT CapturePreview(TImageFormat format, TCapturePreviewCompleted completed) override {
    // The format and completion are kept whatever the result. Only the method name is logged, with
    // no detail.
    CaptureFormat = format;
    CaptureCompleted = std::move(completed);
    return Call("CapturePreview");
  }

  HRESULT get_Settings(std::shared_ptr<IBrowserSettings>& settings) override {
    return Get("get_Settings", Settings, settings);
  }
  HRESULT get_DocumentTitle(std::string& title) override { return Get("get_DocumentTitle", Title, title); }
  HRESULT get_Source(std::string& uri) override { return Get("get_Source", Source, uri); }
  HRESULT get_CanGoBack(bool& value) override { return Get("get_CanGoBack", CanGoBackValue, value); }
  HRESULT get_CanGoForward(bool& value) override { return Get("get_CanGoForward", CanGoForwardValue, value); }
  HRESULT get_ContainsFullScreenElement(bool& value) override {
    return Get("get_ContainsFullScreenElement", FullScreenValue, value);
  }
  HRESULT get_BrowserProcessId(std::uint32_t& processId) override {
    return Get("get_BrowserProcessId", ProcessId, processId);
  }
  HRESULT GetDevToolsProtocolEventReceiver(const std::string& eventName,
                                           std::shared_ptr<IDevToolsProtocolEventReceiver>& receiver) override {
    const auto found = Receivers.find(eventName);
    // Neither logged nor overridable: only the receivers the test added are found.
    if (found == Receivers.end()) return E_NOTIMPL;
    receiver = found->second;
    return S_OK;
  }

  IEngineEvent<INavigationStartingEventArgs>& NavigationStarting() override { return NavigationStartingEvent; }
  IEngineEvent<INavigationCompletedEventArgs>& NavigationCompleted() override { return NavigationCompletedEvent; }
  IEngineEvent<ISourceChangedEventArgs>& SourceChanged() override { return SourceChangedEvent; }
  IEngineEvent<TEmptyEventArgs>& HistoryChanged() override { return HistoryChangedEvent; }
  IEngineEvent<IContentLoadingEventArgs>& ContentLoading() override { return ContentLoadingEvent; }
  IEngineEvent<TEmptyEventArgs>& DocumentTitleChanged() override { return DocumentTitleChangedEvent; }
  IEngineEvent<INewWindowRequestedEventArgs>& NewWindowRequested() override { return NewWindowRequestedEvent; }
  IEngineEvent<INavigationStartingEventArgs>& FrameNavigationStarting() override {
    return FrameNavigationStartingEvent;
  }
  IEngineEvent<INavigationCompletedEventArgs>& FrameNavigationCompleted() override {
    return FrameNavigationCompletedEvent;
  }
  IEngineEvent<IWebResourceRequestedEventArgs>& WebResourceRequested() override { return WebResourceRequestedEvent; }
  IEngineEvent<IScriptDialogOpeningEventArgs>& ScriptDialogOpening() override { return ScriptDialogOpeningEvent; }
  IEngineEvent<IPermissionRequestedEventArgs>& PermissionRequested() override { return PermissionRequestedEvent; }
  IEngineEvent<IProcessFailedEventArgs>& ProcessFailed() override { return ProcessFailedEvent; }
  IEngineEvent<IWebMessageReceivedEventArgs>& WebMessageReceived() override { return WebMessageReceivedEvent; }
  IEngineEvent<TEmptyEventArgs>& ContainsFullScreenElementChanged() override {
    return ContainsFullScreenElementChangedEvent;
  }
  IEngineEvent<TEmptyEventArgs>& WindowCloseRequested() override { return WindowCloseRequestedEvent; }

  // Handlers subscribed to all 16 events together.
  std::size_t HandlerCount() const;

  // These initialisers run after the `TFakeResults` base, so `FLog` is already bound.
  TFakeEvent<INavigationStartingEventArgs> NavigationStartingEvent{FLog, "NavigationStarting"};
  TFakeEvent<INavigationCompletedEventArgs> NavigationCompletedEvent{FLog, "NavigationCompleted"};
  TFakeEvent<ISourceChangedEventArgs> SourceChangedEvent{FLog, "SourceChanged"};
  TFakeEvent<TEmptyEventArgs> HistoryChangedEvent{FLog, "HistoryChanged"};
  TFakeEvent<IContentLoadingEventArgs> ContentLoadingEvent{FLog, "ContentLoading"};
  TFakeEvent<TEmptyEventArgs> DocumentTitleChangedEvent{FLog, "DocumentTitleChanged"};
  TFakeEvent<INewWindowRequestedEventArgs> NewWindowRequestedEvent{FLog, "NewWindowRequested"};
  TFakeEvent<INavigationStartingEventArgs> FrameNavigationStartingEvent{FLog, "FrameNavigationStarting"};
  TFakeEvent<INavigationCompletedEventArgs> FrameNavigationCompletedEvent{FLog, "FrameNavigationCompleted"};
  TFakeEvent<IWebResourceRequestedEventArgs> WebResourceRequestedEvent{FLog, "WebResourceRequested"};
  TFakeEvent<IScriptDialogOpeningEventArgs> ScriptDialogOpeningEvent{FLog, "ScriptDialogOpening"};
  TFakeEvent<IPermissionRequestedEventArgs> PermissionRequestedEvent{FLog, "PermissionRequested"};
  TFakeEvent<IProcessFailedEventArgs> ProcessFailedEvent{FLog, "ProcessFailed"};
  TFakeEvent<IWebMessageReceivedEventArgs> WebMessageReceivedEvent{FLog, "WebMessageReceived"};
  TFakeEvent<TEmptyEventArgs> ContainsFullScreenElementChangedEvent{FLog, "ContainsFullScreenElementChanged"};
  TFakeEvent<TEmptyEventArgs> WindowCloseRequestedEvent{FLog, "WindowCloseRequested"};
};

class TFakeController final : public IBrowserController, public TFakeResults {
public:
  TFakeController(TCallLog& log, std::shared_ptr<IBrowserWebView> webView)
      : TFakeResults(log), WebView(std::move(webView)) {}

  std::shared_ptr<IBrowserWebView> WebView;
  TRect Bounds;
  bool Visible = true;
  double Zoom = 1.0;

  HRESULT get_CoreWebView2(std::shared_ptr<IBrowserWebView>& webView) override {
    return Get("get_CoreWebView2", WebView, webView);
  }
  // Reads through `Get`, so the stored bounds are copied out only on success.
  HRESULT get_Bounds(TRect& bounds) override { return Get("get_Bounds", Bounds, bounds); }
  HRESULT put_Bounds(const TRect& bounds) override;
  HRESULT get_IsVisible(bool& visible) override { return Get("get_IsVisible", Visible, visible); }
  HRESULT put_IsVisible(bool visible) override {
    // Stored before the result is known, unlike the settings flags, which change only on success.
    Visible = visible;
    return Call("put_IsVisible", visible ? "true" : "false");
  }
  HRESULT get_ZoomFactor(double& zoomFactor) override { return Get("get_ZoomFactor", Zoom, zoomFactor); }
  HRESULT put_ZoomFactor(double zoomFactor) override {
    Zoom = zoomFactor;
    // `std::to_string` prints six decimals, so a factor of 1.5 logs as "put_ZoomFactor:1.500000".
    return Call("put_ZoomFactor", std::to_string(zoomFactor));
  }
  HRESULT MoveFocus(TMoveFocusReason reason) override {
    // The reason is logged as its integer value.
    return Call("MoveFocus", std::to_string(static_cast<int>(reason)));
  }
  HRESULT Close() override { return Call("Close"); }

  IEngineEvent<TEmptyEventArgs>& ZoomFactorChanged() override { return ZoomFactorChangedEvent; }
  IEngineEvent<IMoveFocusRequestedEventArgs>& MoveFocusRequested() override { return MoveFocusRequestedEvent; }
  IEngineEvent<IAcceleratorKeyPressedEventArgs>& AcceleratorKeyPressed() override { return AcceleratorKeyPressedEvent; }
  IEngineEvent<TEmptyEventArgs>& GotFocus() override { return GotFocusEvent; }
  IEngineEvent<TEmptyEventArgs>& LostFocus() override { return LostFocusEvent; }

  // Handlers subscribed to all 5 events together.
  std::size_t HandlerCount() const;

  TFakeEvent<TEmptyEventArgs> ZoomFactorChangedEvent{FLog, "ZoomFactorChanged"};
  TFakeEvent<IMoveFocusRequestedEventArgs> MoveFocusRequestedEvent{FLog, "MoveFocusRequested"};
  TFakeEvent<IAcceleratorKeyPressedEventArgs> AcceleratorKeyPressedEvent{FLog, "AcceleratorKeyPressed"};
  TFakeEvent<TEmptyEventArgs> GotFocusEvent{FLog, "GotFocus"};
  TFakeEvent<TEmptyEventArgs> LostFocusEvent{FLog, "LostFocus"};
};

class TFakeEnvironment final : public IBrowserEnvironment, public TFakeResults {
public:
  TFakeEnvironment(TCallLog& log, std::shared_ptr<IBrowserController> controller)
      : TFakeResults(log), Controller(std::move(controller)) {}

  std::shared_ptr<IBrowserController> Controller;
  // Returned by `get_BrowserVersionString` unless the test made that call fail.
  std::string Version = "2.44.0";
  // Set from every request, including refused ones.
  TNativeWindow RequestedParent = nullptr;
  TCreateControllerCompleted ControllerCompleted;

  // Logs only the method name.
  HRESULT CreateCoreWebView2Controller(TNativeWindow parentWindow, TCreateControllerCompleted completed) override {
    RequestedParent = parentWindow;
    const HRESULT result = Call("CreateCoreWebView2Controller");
    // A refused request never completes.
    if (Succeeded(result)) ControllerCompleted = std::move(completed);
    return result;
  }
  // Not logged and always refused.
  HRESULT CreateWebResourceResponse(std::string, int, const std::string&, const std::string&,
                                    std::shared_ptr<IWebResourceResponse>&) override {
    return E_NOTIMPL;
  }
  HRESULT get_BrowserVersionString(std::string& version) override {
    return Get("get_BrowserVersionString", Version, version);
  }

  // Fires the pending controller completion: the controller on success, none on failure.
  void CompleteController(HRESULT result);
};

// Thread-safe: the requests come from the control's worker thread. The state the worker
// touches lives in a shared block, so the test may destroy the module as soon as it has seen
// a request, while the worker is still returning from the call.
class TFakeModule final : public IEngineModule {
public:
  // The environment handed to every successful environment completion.
  explicit TFakeModule(std::shared_ptr<IBrowserEnvironment> environment) : FEnvironment(std::move(environment)) {}

  HRESULT CreateCoreWebView2Environment(TCreateEnvironmentCompleted completed) override;
  HRESULT GetAvailableCoreWebView2BrowserVersionString(std::string& version) override;

  // What the next environment requests answer at once.
  void SetRequestResult(HRESULT result);
  // Waits until `count` environment requests arrived in all.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = 5s);
  std::size_t RequestCount();
  // Fires the completion of request number `index` (from 0) on the calling thread: the
  // environment on success, none on failure.
  void CompleteEnvironment(std::size_t index, HRESULT result);

  // Read without the lock.
  std::string Version = "2.40.0";

private:
  struct TState {
    std::mutex Lock;
    std::condition_variable Arrived;
    HRESULT RequestResult = S_OK;
    // One completion per request, in arrival order. `CompleteEnvironment` indexes into it.
    std::vector<TCreateEnvironmentCompleted> Completions;
  };
  // Copied by each incoming request, so the block lives until the worker has returned.
  std::shared_ptr<TState> FState = std::make_shared<TState>();
  std::shared_ptr<IBrowserEnvironment> FEnvironment;
};

class TFakeLoader final : public IEngineLoader {
public:
  // Holds a reference, so the module must outlive the loader.
  explicit TFakeLoader(IEngineModule& module) : FModule(module) {}
  IEngineModule* Load(const std::string& modulePath) override;
  void SetMissing(bool missing);
  std::vector<std::string> Paths();

private:
  std::mutex FLock;
  IEngineModule& FModule;
  // While set, `Load` returns null, as if the module could not be found.
  bool FMissing = false;
  std::vector<std::string> FPaths;
};

// Posted procedures wait until the test drains the queue, as they would for the main loop.
class TFakeQueue final : public IUiQueue {
public:
  void Post(std::function<void()> procedure) override;
  bool WaitForPosts(std::size_t count, std::chrono::milliseconds timeout = 5s);
  // Runs the pending procedures, and those they post, in order. An exception escaping one
  // propagates; the rest stay queued.
  void Drain();

private:
  struct TState {
    std::mutex Lock;
    std::condition_variable Posted;
    // Run oldest first by `Drain`.
    std::vector<std::function<void()>> Procedures;
  };
  std::shared_ptr<TState> FState = std::make_shared<TState>();
};

class TFakeWindow final : public IControlWindow {
public:
  // The client area `ClientRect` reports, 800 by 600 from the origin.
  TRect Rect{0, 0, 800, 600};
  bool Visible = true;
  int FocusCalls = 0;
  // Keys (virtual-key codes) the window knows as shortcuts, and the questions it was asked.
  std::set<std::uint32_t> ShortcutKeys;
  std::vector<std::tuple<TKeyEventKind, std::uint32_t, std::int32_t>> ShortcutQueries;

  // The window object's own address serves as its native handle, so a test can compare
  // `RequestedParent` with the fake's address.
  TNativeWindow Handle() override { return this; }
  TRect ClientRect() override { return Rect; }
  bool IsVisible() override { return Visible; }
  void Focus() override { ++FocusCalls; }
  bool IsShortcut(TKeyEventKind kind, std::uint32_t virtualKey, std::int32_t keyData) override {
    // Each question is recorded, but the answer depends on the virtual key alone.
    ShortcutQueries.emplace_back(kind, virtualKey, keyData);
    return ShortcutKeys.contains(virtualKey);
  }
};

// One complete fake engine with the platform around it.
struct TFakeEngine {
  // Declared first because each fake after it takes the log. Each later member also takes the one
  // before it: the module the environment, the loader the module.
  TCallLog Log;
  std::shared_ptr<TFakeSettings> Settings = std::make_shared<TFakeSettings>(Log);
  std::shared_ptr<TFakeWebView> WebView = std::make_shared<TFakeWebView>(Log, Settings);
  std::shared_ptr<TFakeController> Controller = std::make_shared<TFakeController>(Log, WebView);
  std::shared_ptr<TFakeEnvironment> Environment = std::make_shared<TFakeEnvironment>(Log, Controller);
  TFakeModule Module{Environment};
  TFakeLoader Loader{Module};
  TFakeQueue Queue;
  TFakeWindow Window;
};

// ---- Event arguments ---------------------------------------------------------------------

struct TFakeNavigationCompletedArgs final : INavigationCompletedEventArgs {
  bool IsSuccess = true;
  TWebErrorStatus Status = TWebErrorStatus::Unknown;
  // One result shared by all three getters. On failure none of them writes its output.
  HRESULT ReadResult = S_OK;
  HRESULT get_IsSuccess(bool& success) override { return Read(IsSuccess, success); }
  HRESULT get_WebErrorStatus(TWebErrorStatus& status) override { return Read(Status, status); }
  // The navigation id is always 7 when the read succeeds.
  HRESULT get_NavigationId(std::uint64_t& id) override { return Read<std::uint64_t>(7, id); }

private:
  template <typename T>
  HRESULT Read(const T& value, T& out) {
    if (Succeeded(ReadResult)) out = value;
    return ReadResult;
  }
};

struct TFakeWebMessageArgs final : IWebMessageReceivedEventArgs {
  std::string Json = "{\"id\":1}";
  HRESULT get_Source(std::string& uri) override {
    // The source is fixed, whatever the message.
    uri = "file:///index.html";
    return S_OK;
  }
  HRESULT get_WebMessageAsJson(std::string_view& json) override {
    // The view points into `Json`, so it stays valid only while this object lives and `Json` is
    // not changed.
    json = Json;
    return S_OK;
  }
  // Always fails and leaves the string untouched.
  HRESULT TryGetWebMessageAsString(std::string&) override { return E_INVALIDARG; }
};

struct TFakeAcceleratorKeyArgs final : IAcceleratorKeyPressedEventArgs {
  TKeyEventKind Kind = TKeyEventKind::KeyDown;
  std::uint32_t VirtualKey = 'S';
  std::int32_t KeyData = 0x1F0001;
  // Only `get_VirtualKey` can be made to fail, and on failure it leaves the key untouched.
  HRESULT VirtualKeyResult = S_OK;
  // Records the last value the handler passed to `put_Handled`.
  bool Handled = false;
  HRESULT get_KeyEventKind(TKeyEventKind& kind) override {
    kind = Kind;
    return S_OK;
  }
  HRESULT get_VirtualKey(std::uint32_t& key) override {
    if (Succeeded(VirtualKeyResult)) key = VirtualKey;
    return VirtualKeyResult;
  }
  HRESULT get_KeyEventLParam(std::int32_t& lParam) override {
    lParam = KeyData;
    return S_OK;
  }
  HRESULT put_Handled(bool handled) override {
    Handled = handled;
    return S_OK;
  }
};

struct TFakeMoveFocusArgs final : IMoveFocusRequestedEventArgs {
  bool Handled = false;
  HRESULT get_Reason(TMoveFocusReason& reason) override {
    // The reason is always `Next`.
    reason = TMoveFocusReason::Next;
    return S_OK;
  }
  HRESULT put_Handled(bool handled) override {
    Handled = handled;
    return S_OK;
  }
};

struct TFakeDevToolsArgs final : IDevToolsProtocolEventReceivedEventArgs {
  std::string Json;
  // Hands back `Json` as set, empty by default.
  HRESULT get_ParameterObjectAsJson(std::string& json) override {
    json = Json;
    return S_OK;
  }
};

}  // namespace velarin::fake
