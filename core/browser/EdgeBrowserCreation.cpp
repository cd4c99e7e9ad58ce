// Creation, re-initialisation and closing of the browser control's web view.

#include "core/browser/EdgeBrowser.h"

#include <thread>
#include <utility>

namespace velarin {

using namespace engine;

// Everything the environment request needs, copied on the user-interface thread so that the
// worker thread and the completion touch nothing of the control itself.
struct TCustomEdgeBrowser::TEnvironmentRequest {
  IEngineLoader* Loader;
  IUiQueue* Queue;
  std::string ModulePath;
  std::shared_ptr<TResultRecorder> Recorder;
  std::uint64_t Generation;
  TWeakControl Control;
};

namespace {

// A success that delivers no object is a failure all the same.
template <typename T>
HRESULT ObjectResult(HRESULT result, const std::shared_ptr<T>& object) {
  return Succeeded(result) && !object ? E_POINTER : result;
}

}  // namespace

TCustomEdgeBrowser::TCustomEdgeBrowser(IEngineLoader& loader, IUiQueue& queue, std::string engineModulePath)
    : FLoader(loader),
      FEngineModulePath(std::move(engineModulePath)),
      FQueue(queue),
      FRecorder(std::make_shared<TResultRecorder>()),
      FSelf(this, [](TCustomEdgeBrowser*) {}) {}

TCustomEdgeBrowser::~TCustomEdgeBrowser() {
  FSelf.reset();
  CloseWebView();
}

TCustomEdgeBrowser* TCustomEdgeBrowser::CurrentControl(const TWeakControl& control, std::uint64_t generation) {
  // Only the user-interface thread destroys controls and runs this, so the pointer stays
  // valid after the temporary owner is gone.
  TCustomEdgeBrowser* self = control.lock().get();
  return self && self->FRecorder->IsCurrent(generation) ? self : nullptr;
}

bool TCustomEdgeBrowser::WebViewCreated() const {
  return FWebViewEnvironment && FWebViewController && FWebView && FWebViewSettings;
}

void TCustomEdgeBrowser::SetParent(IControlWindow* window) {
  FWindow = window;
  if (window) CreateWebView();
}

void TCustomEdgeBrowser::CreateWebView() {
  if (FWebView || FBrowserControlState == TBrowserControlState::Creating) return;
  FBrowserControlState = TBrowserControlState::Creating;
  std::thread([request = BeginInitialisation()] { RequestEnvironment(request); }).detach();
}

void TCustomEdgeBrowser::ReinitializeWebView() { RequestEnvironment(BeginInitialisation()); }

void TCustomEdgeBrowser::ReinitializeWebViewWithNewBrowser() {
  CloseBrowserProcess();
  ReinitializeWebView();
}

void TCustomEdgeBrowser::CloseBrowserProcess() { CloseWebView(); }

void TCustomEdgeBrowser::HandleRecreated() {
  if (FWebView) ReinitializeWebView();
}

void TCustomEdgeBrowser::CloseWebView() {
  UnsubscribeEngineEvents();
  FWebView.reset();
  if (FWebViewController) {
    FWebViewController->Close();
    FWebViewController.reset();
  }
}

// The part of the initialisation that touches the control runs here, on the user-interface
// thread: the engine's objects belong to that thread.
TCustomEdgeBrowser::TEnvironmentRequest TCustomEdgeBrowser::BeginInitialisation() {
  CloseWebView();
  FSizeRatio = 1.0;
  FWebViewFocusEventActive = false;
  return TEnvironmentRequest{&FLoader, &FQueue, FEngineModulePath, FRecorder, FRecorder->BeginGeneration(), Weak()};
}

void TCustomEdgeBrowser::RequestEnvironment(const TEnvironmentRequest& request) {
  IEngineModule* module = request.Loader->Load(request.ModulePath);
  const HRESULT result =
      !module ? E_FAIL
              : module->CreateCoreWebView2Environment(
                    [request](HRESULT completed, std::shared_ptr<IBrowserEnvironment> environment) {
                      completed = ObjectResult(completed, environment);
                      request.Recorder->Record(request.Generation, completed);
                      request.Queue->Post([request, completed, environment = std::move(environment)]() mutable {
                        if (auto* self = CurrentControl(request.Control, request.Generation)) {
                          self->EnvironmentCompleted(request.Generation, completed, std::move(environment));
                        }
                      });
                    });
  // A request's success is not recorded: its completion records the outcome and may already
  // have done so on another thread; a late S_OK must not hide a failure.
  if (Failed(result)) {
    request.Recorder->Record(request.Generation, result);
    request.Queue->Post([request, result] {
      if (auto* self = CurrentControl(request.Control, request.Generation)) self->CreationFailed(result);
    });
  }
}

void TCustomEdgeBrowser::EnvironmentCompleted(std::uint64_t generation, HRESULT result,
                                              std::shared_ptr<IBrowserEnvironment> environment) {
  if (Failed(result)) {
    CreationFailed(result);
    return;
  }
  FWebViewEnvironment = std::move(environment);
  if (!FWindow) {
    // Nowhere to place a web view; like a refused request, only LastErrorCode tells.
    Record(E_UNEXPECTED);
    FBrowserControlState = TBrowserControlState::Failed;
    return;
  }
  const HRESULT requested = FWebViewEnvironment->CreateCoreWebView2Controller(
      FWindow->Handle(),
      [control = Weak(), generation](HRESULT completed, std::shared_ptr<IBrowserController> controller) {
        if (auto* self = CurrentControl(control, generation))
          self->ControllerCompleted(completed, std::move(controller));
      });
  // Refused at once: no completion follows, and only LastErrorCode tells.
  if (Failed(requested)) {
    Record(requested);
    FBrowserControlState = TBrowserControlState::Failed;
  }
}

void TCustomEdgeBrowser::ControllerCompleted(HRESULT result, std::shared_ptr<IBrowserController> controller) {
  bool created = Record(ObjectResult(result, controller));
  if (created) {
    FWebViewController = std::move(controller);
    created = Record(ObjectResult(FWebViewController->get_CoreWebView2(FWebView), FWebView)) &&
              Record(ObjectResult(FWebView->get_Settings(FWebViewSettings), FWebViewSettings));
  }
  if (!created) {
    FBrowserControlState = TBrowserControlState::Failed;
    const HRESULT code = LastErrorCode();
    if (auto handler = OnCreateWebViewCompleted) {
      handler(*this, code);
    } else {
      FQueue.Post([control = Weak(), code] {
        if (!control.expired()) throw EEdgeError("Failed to create Edge browser control", code);
      });
    }
    return;
  }

  FBrowserControlState = TBrowserControlState::Created;
  if (auto handler = OnCreateWebViewCompleted) {
    const TWeakControl control = Weak();
    handler(*this, result);
    if (control.expired()) return;
  }
  if (FWebView && FWebViewController) SubscribeEngineEvents();
  Resize();
  if (!FLastURL.empty()) Navigate(FLastURL);
}

void TCustomEdgeBrowser::CreationFailed(HRESULT result) {
  // The creation is over, so a later CreateWebView (a new parent) may try again.
  FBrowserControlState = TBrowserControlState::Failed;
  if (auto handler = OnCreateWebViewCompleted) handler(*this, result);
}

}  // namespace velarin
