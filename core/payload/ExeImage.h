#pragma once
// The image end of an executable file: the offset just past the last byte its own headers
// account for. Whatever follows it is not part of the program.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velarin {

// ELF or PE, chosen by the magic bytes. Empty for a missing file, another kind of file, or
// headers that cannot be read or do not add up. A returned end may lie past the end of the
// file when the headers claim more than the file holds.
std::optional<std::uint64_t> ReadImageEnd(const std::filesystem::path& path);

}  // namespace velarin
