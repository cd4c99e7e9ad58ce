#pragma once
// The application's handler of uncaught errors: errors escaping a queued procedure or a
// callback of the toolkit end here instead of unwinding through C code.

#include <exception>
#include <functional>

namespace velarin::platform {

using TUncaughtErrorHandler = std::function<void(std::exception_ptr error)>;

// Replaces the process-wide handler; an empty handler restores the default, which prints the
// error on the standard error stream. Safe to call from any thread.
void SetUncaughtErrorHandler(TUncaughtErrorHandler handler);

// Hands the error to the handler. An error escaping the handler itself is printed and dropped.
void ReportUncaughtError(const std::exception_ptr& error) noexcept;

}  // namespace velarin::platform
