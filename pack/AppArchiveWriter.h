#pragma once
// Builds the application archive from a checked project: the settings file, the optional
// page script, the engine module, the engine installer and the application folder, every
// entry stored and encrypted.

#include "pack/PackProject.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velarin::pack {

struct TArchiveSummary {
  std::size_t Files = 0;
  std::size_t Folders = 0;
  std::uint64_t Bytes = 0;  // uncompressed content
  std::vector<std::string> Skipped;  // paths left out, with the reason
  std::vector<std::string> Warnings;  // files packed that the runtime cannot serve as named
};

// engineModule: the browser engine module, carried for the runtime to extract at start.
TArchiveSummary WriteAppArchive(const TPackProject& project, const std::filesystem::path& engineModule,
                                std::ostream& out);

}  // namespace velarin::pack
