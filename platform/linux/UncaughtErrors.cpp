#include "platform/linux/UncaughtErrors.h"

#include <cstdio>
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

void PrintError(const char* prefix, std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", prefix, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error\n", prefix);
  }
}

}  // namespace

void SetUncaughtErrorHandler(TUncaughtErrorHandler handler) {
  const std::lock_guard lock(HandlerMutex());
  Handler() = std::move(handler);
}

void ReportUncaughtError(std::exception_ptr error) noexcept {
  if (!error) return;
  TUncaughtErrorHandler handler;
  try {
    const std::lock_guard lock(HandlerMutex());
    handler = Handler();
  } catch (...) {
    // Copying the handler failed (out of memory): fall back to printing.
  }
  if (!handler) {
    PrintError("Uncaught error", error);
    return;
  }
  try {
    handler(error);
  } catch (...) {
    PrintError("Error in the handler of uncaught errors", std::current_exception());
  }
}

}  // namespace velarin::platform
