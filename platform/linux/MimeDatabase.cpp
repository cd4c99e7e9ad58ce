#include "platform/MimeDatabase.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace velarin::platform {

namespace {

void AppendFileText(const std::filesystem::path& path, std::vector<std::string>& texts) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return;
  const std::unique_ptr<gchar, decltype(&g_free)> owner(contents, &g_free);
  texts.emplace_back(contents, length);
}

// HOME first, as the shell and GLib do; the password database only when it is not set.
std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : g_get_home_dir();
}

}  // namespace

std::vector<std::string> ReadSystemMimeDatabase() {
  std::vector<std::string> texts;
  AppendFileText("/etc/mime.types", texts);
  AppendFileText(HomeFolder() / ".mime.types", texts);
  return texts;
}

}  // namespace velarin::platform
