#include "platform/ProcessLaunch.h"

#include <glib.h>

namespace velarin::platform {

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<gchar*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // GLib reaps the child itself unless G_SPAWN_DO_NOT_REAP_CHILD is given.
  return g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace velarin::platform
