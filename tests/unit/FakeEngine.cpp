/*
 * Implements the out-of-line parts of the fake engine. These are the locked call log, the handler
 * totals, and the completion and queue plumbing that tests drive across threads. The module and
 * the queue keep their data in a shared state block. They notify waiting tests through condition
 * variables and run every stored completion or procedure outside the lock, so that the code run
 * can call back into the fake.
 */
#include "FakeEngine.h"

namespace velarin::fake {

void TCallLog::Add(std::string entry) {
  // Every entry is added under the lock, because the control's worker thread logs too.
  const std::lock_guard lock(FLock);
  FEntries.push_back(std::move(entry));
}

std::vector<std::string> TCallLog::Entries() const {
  const std::lock_guard lock(FLock);
  // Returns a copy taken under the lock, so the caller can inspect it while other threads keep
  // logging.
  return FEntries;
}

void TCallLog::Clear() {
  const std::lock_guard lock(FLock);
  FEntries.clear();
}

std::size_t TFakeWebView::HandlerCount() const {
  // Adds up all 16 web view events.
  return NavigationStartingEvent.Count() + NavigationCompletedEvent.Count() + SourceChangedEvent.Count() +
         HistoryChangedEvent.Count() + ContentLoadingEvent.Count() + DocumentTitleChangedEvent.Count() +
         NewWindowRequestedEvent.Count() + FrameNavigationStartingEvent.Count() +
         FrameNavigationCompletedEvent.Count() + WebResourceRequestedEvent.Count() + ScriptDialogOpeningEvent.Count() +
         PermissionRequestedEvent.Count() + ProcessFailedEvent.Count() + WebMessageReceivedEvent.Count() +
         ContainsFullScreenElementChangedEvent.Count() + WindowCloseRequestedEvent.Count();
}

HRESULT TFakeController::put_Bounds(const TRect& bounds) {
  // The bounds are stored before the call is logged and answered, so they change even when the
  // test made the call fail.
  Bounds = bounds;
  return Call("put_Bounds", std::to_string(bounds.Left) + "," + std::to_string(bounds.Top) + "," +
                                std::to_string(bounds.Right) + "," + std::to_string(bounds.Bottom));
}

std::size_t TFakeController::HandlerCount() const {
  return ZoomFactorChangedEvent.Count() + MoveFocusRequestedEvent.Count() + AcceleratorKeyPressedEvent.Count() +
         GotFocusEvent.Count() + LostFocusEvent.Count();
}

void TFakeEnvironment::CompleteController(HRESULT result) {
  // The completion is moved out and the member cleared before the call, because a moved-from
  // `std::function` has an unspecified state. A completion that starts a new controller request
  // can then store its own. A pending completion is required: calling an empty one throws
  // `std::bad_function_call`.
  auto completed = std::move(ControllerCompleted);
  ControllerCompleted = nullptr;
  completed(result, Succeeded(result) ? Controller : nullptr);
}

HRESULT TFakeModule::CreateCoreWebView2Environment(TCreateEnvironmentCompleted completed) {
  // Nothing of `this` is touched after the test has been woken.
  const std::shared_ptr<TState> state = FState;
  HRESULT result;
  {
    // The completion is stored and the result read under one lock, so a concurrent
    // `SetRequestResult` applies wholly before or after this request.
    const std::lock_guard lock(state->Lock);
    state->Completions.push_back(std::move(completed));
    result = state->RequestResult;
  }
  // Notifying after the lock is released lets the woken test take the lock at once.
  state->Arrived.notify_all();
  return result;
}

HRESULT TFakeModule::GetAvailableCoreWebView2BrowserVersionString(std::string& version) {
  version = Version;
  return S_OK;
}

void TFakeModule::SetRequestResult(HRESULT result) {
  const std::lock_guard lock(FState->Lock);
  FState->RequestResult = result;
}

bool TFakeModule::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(FState->Lock);
  // The predicate is rechecked under the lock after each wake-up. The wait returns false if
  // `count` requests have not arrived before the timeout.
  return FState->Arrived.wait_for(lock, timeout, [&] { return FState->Completions.size() >= count; });
}

std::size_t TFakeModule::RequestCount() {
  const std::lock_guard lock(FState->Lock);
  return FState->Completions.size();
}

void TFakeModule::CompleteEnvironment(std::size_t index, HRESULT result) {
  TCreateEnvironmentCompleted completed;
  {
    const std::lock_guard lock(FState->Lock);
    // `at` throws for an index that has not arrived. The entry stays in the vector, moved from, so
    // `RequestCount` still counts it, and completing the same index twice calls an empty function.
    completed = std::move(FState->Completions.at(index));
  }
  // Runs outside the lock, so the completion may post or issue new requests without deadlocking.
  completed(result, Succeeded(result) ? FEnvironment : nullptr);
}

IEngineModule* TFakeLoader::Load(const std::string& modulePath) {
  const std::lock_guard lock(FLock);
  // Every path is recorded, even when the module is reported missing.
  FPaths.push_back(modulePath);
  return FMissing ? nullptr : &FModule;
}

void TFakeLoader::SetMissing(bool missing) {
  const std::lock_guard lock(FLock);
  FMissing = missing;
}

std::vector<std::string> TFakeLoader::Paths() {
  const std::lock_guard lock(FLock);
  return FPaths;
}

void TFakeQueue::Post(std::function<void()> procedure) {
  // Nothing of `this` is touched after the test has been woken.
  const std::shared_ptr<TState> state = FState;
  {
    const std::lock_guard lock(state->Lock);
    state->Procedures.push_back(std::move(procedure));
  }
  state->Posted.notify_all();
}

bool TFakeQueue::WaitForPosts(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(FState->Lock);
  return FState->Posted.wait_for(lock, timeout, [&] { return FState->Procedures.size() >= count; });
}

void TFakeQueue::Drain() {
  for (;;) {
    std::function<void()> procedure;
    {
      const std::lock_guard lock(FState->Lock);
      if (FState->Procedures.empty()) return;
      // Takes the oldest procedure first, so procedures run in the order they were posted.
      procedure = std::move(FState->Procedures.front());
      FState->Procedures.erase(FState->Procedures.begin());
    }
    // Runs outside the lock, so the procedure can `Post` again. The loop then picks up anything it
    // added.
    procedure();
  }
}

}  // namespace velarin::fake
