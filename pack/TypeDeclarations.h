#pragma once
// The TypeScript declarations of window.vlr, for authors whose editor checks types.

#include <filesystem>

namespace velarin::pack {

inline constexpr const char* kTypeDeclarationsName = "vlr.d.ts";

// Writes vlr.d.ts into `dir`, creating the folder; returns the file's path. Throws EPackError.
std::filesystem::path WriteTypeDeclarations(const std::filesystem::path& dir);

}  // namespace velarin::pack
