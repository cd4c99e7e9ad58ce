#pragma once
// Files the startup places in the application's cache folder from the archive.

#include "core/archive/AppArchive.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace velarin::runtime {

// Writes the archive entry to `target` unless something is there already, which is used as it
// is. The bytes go to a temporary name first and are renamed into place, so no start ever finds
// a half-written file; a missing entry gives an empty file. `permissions` replaces the new
// file's mode when given. Failures are not reported: what reads the file later finds it
// missing or empty.
void ExtractEntryOnce(const TAppArchive& archive, std::string_view entry, const std::filesystem::path& target,
                      std::optional<std::filesystem::perms> permissions = std::nullopt);

}  // namespace velarin::runtime
