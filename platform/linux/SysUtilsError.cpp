#include "platform/linux/SysUtilsError.h"

#include <gio/gio.h>

#include <cstring>
#include <utility>

#include "platform/SysUtils.h"

namespace velarin {

namespace {

thread_local std::string LastError;

}  // namespace

std::string TSysUtils::LastErrorText() { return LastError; }

namespace platform {

bool FailWithText(std::string text) {
  LastError = std::move(text);
  return false;
}

bool FailWithErrno(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r, which may return a static text instead of filling the buffer.
  return FailWithText(strerror_r(errorNumber, buffer, sizeof buffer));
}

bool FailWithGError(GError* error) {
  if (error == nullptr) return FailWithText({});
  g_dbus_error_strip_remote_error(error);
  std::string text = error->message;
  g_error_free(error);
  return FailWithText(std::move(text));
}

}  // namespace platform
}  // namespace velarin
