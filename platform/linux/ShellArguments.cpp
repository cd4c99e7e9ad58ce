#include "platform/linux/ShellArguments.h"

#include <glib.h>

#include <cerrno>

#include "platform/linux/GLibHandles.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin::platform {

std::optional<std::vector<std::string>> SplitArguments(const std::string& arguments) {
  if (HasNulByte(arguments)) {
    FailWithErrno(EINVAL);
    return std::nullopt;
  }
  gchar** parsed = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(arguments.c_str(), nullptr, &parsed, &error)) {
    if (g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING)) {
      g_error_free(error);
      return std::vector<std::string>();
    }
    FailWithGError(error);
    return std::nullopt;
  }
  const TGlibPtr<gchar*, g_strfreev> owned(parsed);
  std::vector<std::string> result;
  for (gchar** item = parsed; *item != nullptr; ++item) result.emplace_back(*item);
  return result;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  const std::vector<const char*> argv = ArgumentVector(texts);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an intermediate child that
  // it reaps at once, so no zombie is left behind.
  if (!g_spawn_async_with_pipes_and_fds(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, -1, -1, -1,
                                        nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, &error)) {
    return FailWithGError(error);
  }
  return true;
}

std::vector<const char*> ArgumentVector(const std::vector<std::string>& texts) {
  std::vector<const char*> argv;
  argv.reserve(texts.size() + 1);
  for (const std::string& text : texts) argv.push_back(text.c_str());
  argv.push_back(nullptr);
  return argv;
}

bool HasNulByte(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace velarin::platform
