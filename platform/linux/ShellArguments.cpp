/*
 * Turns an argument text into separate arguments with GLib's shell-style parser and records any
 * failure as the last error.
 */
#include "platform/linux/ShellArguments.h"

#include <glib.h>

#include <cerrno>

#include "platform/linux/GLibHandles.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin::platform {

std::optional<std::vector<std::string>> SplitArguments(const std::string& arguments) {
  // c_str() would end the text at its first NUL, so only a prefix would be parsed.
  if (HasNulByte(arguments)) {
    FailWithErrno(EINVAL);
    return std::nullopt;
  }
  gchar** parsed = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(arguments.c_str(), nullptr, &parsed, &error)) {
    // GLib reports blank text as an error; here it means no arguments.
    if (g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING)) {
      g_error_free(error);
      return std::vector<std::string>();
    }
    FailWithGError(error);
    return std::nullopt;
  }
  // Frees the parsed array when this goes, after its strings are copied.
  const TGlibPtr<gchar*, g_strfreev> owned(parsed);
  std::vector<std::string> result;
  for (gchar** item = parsed; *item != nullptr; ++item) result.emplace_back(*item);
  return result;
}

bool HasNulByte(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace velarin::platform
