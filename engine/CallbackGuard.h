#pragma once
// No exception may unwind through GLib: every callback from GLib runs its body through these.

#include <exception>

namespace velarin::engine {

// Prints the error on the standard error stream, naming the callback.
void ReportCallbackError(const char* where, std::exception_ptr error) noexcept;

template <typename TResult, typename TBody>
TResult GuardCallback(const char* where, TResult fallback, TBody&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCallbackError(where, std::current_exception());
    return fallback;
  }
}

template <typename TBody>
void GuardCallback(const char* where, TBody&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportCallbackError(where, std::current_exception());
  }
}

}  // namespace velarin::engine
