#pragma once

#include <cstdint>
#include <optional>

#include "core/payload/ExeFileReader.h"

namespace velarin {

// Image end of a PE file (the caller has seen "MZ"): the furthest end of a section's raw data,
// and never less than the end of the section table.
std::optional<std::uint64_t> ReadPeImageEnd(TExeFileReader& reader);

}  // namespace velarin
