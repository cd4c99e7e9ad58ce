/*
 * Builds a development run from environment variables. The project folder comes from one variable,
 * and its settings give the application folder's name. The engine module and the executable path
 * come from their own variables, with fallbacks beside the runtime and in the current folder.
 */
#include "runtime/DevelopmentRun.h"

#include "core/DevelopmentRun.h"
#include "core/PlatformNames.h"
#include "core/settings/ProjectIni.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"

#include <cstdlib>
#include <system_error>

namespace velarin::runtime {

namespace {

std::filesystem::path EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::optional<TDevelopmentRun> DevelopmentRunFromEnvironment() {
  const std::filesystem::path project = EnvironmentPath(kRunProjectVariable);
  if (project.empty()) return std::nullopt;

  // The application folder's name comes from the settings, which are beside it.
  std::string settings;
  // The settings are read from the project folder itself, hence the empty folder name. If they are
  // missing, the bytes stay empty and every ReadString gives its default.
  TAppFolder(project, "").ExtractToStream(kSettingsEntry, settings);
  const TProjectIni ini = TProjectIni::FromBytes(settings, platform::DecodeLocaleText);

  TDevelopmentRun run;
  run.Folder = std::make_unique<TAppFolder>(project, ini.ReadString("App", "DirName", ""));
  run.EngineModule = EnvironmentPath(kRunEngineVariable);
  if (run.EngineModule.empty()) {
    // Without the variable, the engine module is looked for beside this runtime's own executable.
    run.EngineModule = platform::RunningExecutablePath().parent_path() / std::string(kEngineModuleEntry);
  }
  run.ExePath = EnvironmentPath(kRunExecutableVariable);
  if (run.ExePath.empty()) {
    std::error_code ignored;  // without a current folder, relative paths start at the root
    // For example, [App] Name "notes" run from /home/u/proj gives /home/u/proj/notes, and "app" is
    // used when the name is unset.
    run.ExePath = std::filesystem::current_path(ignored) / ini.ReadString("App", "Name", "app");
  }
  return run;
}

}  // namespace velarin::runtime
