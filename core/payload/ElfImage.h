#pragma once

#include <cstdint>
#include <optional>

#include "core/payload/ExeFileReader.h"

namespace velarin {

// Image end of an ELF file (the caller has seen "\x7fELF"), 32 or 64 bit, either byte order:
// the furthest end of the ELF header, the program header table, the segments' file ranges,
// the section header table and every section that occupies file space.
std::optional<std::uint64_t> ReadElfImageEnd(TExeFileReader& reader);

}  // namespace velarin
