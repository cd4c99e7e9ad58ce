#pragma once
// A program run straight from its project folder (velarin-pack --run): the folder stands in
// for the archive, the engine module is loaded where it was built, the inspector is on, the
// page reloads when a file of the application changes and its console goes to standard error.

#include "core/archive/AppFolder.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace velarin::runtime {

struct TDevelopmentRun {
  std::unique_ptr<TAppFolder> Folder;
  std::filesystem::path EngineModule;
  std::filesystem::path ExePath;  // the executable the application stands for
};

// The run the environment names; nothing when it names no project folder. Call it only in a
// runtime without an archive: a packaged program's user must not swap its files.
std::optional<TDevelopmentRun> DevelopmentRunFromEnvironment();

}  // namespace velarin::runtime
