#pragma once
// Writes the packaged executable: a copy of a clean runtime with the application archive
// appended. Either the whole output appears or nothing does.

#include "core/settings/ProjectIni.h"
#include "pack/AppArchiveWriter.h"
#include "pack/DesktopEntry.h"
#include "pack/PackOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velarin::pack {

struct TPackResult {
  std::filesystem::path Output;
  TProjectFiles Files;
  TArchiveSummary Archive;
  std::uint64_t ArchiveSize = 0;
  std::optional<TDesktopEntryFiles> DesktopEntry;  // written with --desktop-entry
};

// What --list shows: the archive's entry names in their order.
struct TPackListing {
  TProjectFiles Files;
  std::vector<std::string> Names;
};

// Files used when the options name none: the runtime and the engine module beside the tool.
struct TPackDefaults {
  std::filesystem::path Runtime;
  std::filesystem::path EngineModule;
};

// Where the executable goes when the options name none: the application's name in the current
// folder.
std::filesystem::path DefaultOutputPath(const std::string& appName);

// Checks the project and names what packaging it would write, writing nothing. Throws EPackError.
TPackListing ListPackage(const TPackOptions& options, const TTextDecoder& decodeAnsi);

// Throws EPackError.
TPackResult Package(const TPackOptions& options, const TPackDefaults& defaults, const TTextDecoder& decodeAnsi);

}  // namespace velarin::pack
