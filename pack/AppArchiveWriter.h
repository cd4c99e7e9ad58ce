#pragma once
// Builds the application archive from a checked project: the settings file, the optional
// page script, the engine module, the engine installer and the application folder's files,
// every entry encrypted.

#include "pack/PackProject.h"
#include "pack/ProjectFiles.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velarin::pack {

struct TArchiveSummary {
  std::size_t Files = 0;
  std::size_t Folders = 0;
  std::uint64_t Bytes = 0;  // uncompressed content
};

// engineModule: the browser engine module, carried for the runtime to extract at start.
// compress: entries are deflated, but for files of formats that are compressed already.
TArchiveSummary WriteAppArchive(const TPackProject& project, const TProjectFiles& files,
                                const std::filesystem::path& engineModule, bool compress, std::ostream& out);

}  // namespace velarin::pack
