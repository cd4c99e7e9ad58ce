/*
 * Holds one process-wide handler guarded by a mutex: SetUncaughtErrorHandler swaps it in, and
 * ReportUncaughtError copies it under the lock, then calls the copy with the lock released,
 * printing the error instead when no handler is set.
 */
#include "platform/linux/UncaughtErrors.h"

#include "core/diagnostics/ErrorReport.h"

#include <mutex>
#include <utility>

namespace velarin::platform {
namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

TUncaughtErrorHandler& Handler() {
  static TUncaughtErrorHandler handler;
  return handler;
}

}  // namespace

void SetUncaughtErrorHandler(TUncaughtErrorHandler handler) {
  const std::lock_guard lock(HandlerMutex());
  Handler() = std::move(handler);
}

void ReportUncaughtError(const std::exception_ptr& error) noexcept {
  if (!error) return;
  TUncaughtErrorHandler handler;
  try {
    const std::lock_guard lock(HandlerMutex());
    // Calling a copy after the lock is released lets the handler replace itself without
    // deadlocking.
    handler = Handler();
  } catch (...) {
    // Copying the handler failed (out of memory): fall back to printing.
  }
  if (!handler) {
    PrintError("uncaught error", error);
    return;
  }
  try {
    handler(error);
  } catch (...) {
    PrintError("error in the handler of uncaught errors", std::current_exception());
  }
}

}  // namespace velarin::platform
