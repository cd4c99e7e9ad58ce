#pragma once
// Which files the system starts as programs. Everything else is a document, even with an
// execute bit: exFAT, NTFS and CIFS mounts give every file one.

#include <cstddef>
#include <string_view>

namespace velarin {

// True when the file's first bytes (at least the first four, when it has them) are an ELF
// image's magic or a "#!" interpreter line.
bool IsProgramImage(std::string_view head);

// How many first bytes IsProgramImage needs.
inline constexpr std::size_t kProgramImageHeadSize = 4;

}  // namespace velarin
