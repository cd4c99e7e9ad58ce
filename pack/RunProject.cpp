/*
 * Starts the application from its project folder without packaging. It resolves the runtime and
 * engine module to absolute paths and refuses a runtime that already carries an archive. It then
 * hands the project folder, engine module and intended output path to the runtime through
 * environment variables and replaces this process with the runtime. When ReplaceProcess returns,
 * the start has failed and RunProject throws EPackError.
 */
#include "pack/RunProject.h"

#include "core/DevelopmentRun.h"
#include "core/payload/ExeUtils.h"
#include "pack/PackError.h"
#include "pack/PackProject.h"
#include "platform/Environment.h"
#include "platform/ProcessReplace.h"

#include <iostream>
#include <system_error>

namespace velarin::pack {

namespace {

namespace fs = std::filesystem;

fs::path ExistingFile(const fs::path& path, const char* what, const char* option) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    throw EPackError(std::string(what) + " not found: " + path.string() + " (name another with " + option + ")");
  }
  // Absolute, so the path handed to the runtime does not depend on the current folder.
  return fs::absolute(path);
}

void SetVariable(const char* name, const fs::path& value) {
  if (!platform::SetProcessEnvironmentVariable(name, value.string())) {
    throw EPackError("the path " + value.string() + " cannot be handed to the runtime");
  }
}

}  // namespace

void RunProject(const TPackOptions& options, const TPackDefaults& defaults, const TTextDecoder& decodeAnsi) {
  const TPackProject project = LoadPackProject(options.ProjectDir, decodeAnsi);
  const fs::path runtime =
      ExistingFile(options.RuntimePath.value_or(defaults.Runtime), "runtime executable", "--runtime");
  // A packaged program shows its own archive whatever its environment says.
  if (TExeUtils(runtime).ExeHasAttachedStub()) {
    throw EPackError(runtime.string() + " carries an application already; name a clean runtime with --runtime");
  }
  const fs::path engine = ExistingFile(options.EnginePath.value_or(defaults.EngineModule), "engine module", "--engine");

  SetVariable(kRunProjectVariable, fs::absolute(project.Dir));
  SetVariable(kRunEngineVariable, engine);
  // The executable path is resolved the same way Package resolves its output.
  SetVariable(kRunExecutableVariable, fs::absolute(options.OutputPath.value_or(DefaultOutputPath(project.AppName))));
  std::cerr << "velarin-pack: running " << project.Dir.string() << " from its folder; a change in "
            << project.AppDir.string() << " reloads the page\n";
  const std::string failure = platform::ReplaceProcess(runtime, {});
  throw EPackError("cannot start " + runtime.string() + ": " + failure);
}

}  // namespace velarin::pack
