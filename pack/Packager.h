#pragma once
// Writes the packaged executable: a copy of a clean runtime with the application archive
// appended. Either the whole output appears or nothing does.

#include "core/settings/ProjectIni.h"
#include "pack/AppArchiveWriter.h"
#include "pack/PackOptions.h"

#include <filesystem>

namespace velarin::pack {

struct TPackResult {
  std::filesystem::path Output;
  TArchiveSummary Archive;
  std::uint64_t ArchiveSize = 0;
};

// Files used when the options name none: the runtime and the engine module beside the tool.
struct TPackDefaults {
  std::filesystem::path Runtime;
  std::filesystem::path EngineModule;
};

// Throws EPackError.
TPackResult Package(const TPackOptions& options, const TPackDefaults& defaults, const TTextDecoder& decodeAnsi);

}  // namespace velarin::pack
