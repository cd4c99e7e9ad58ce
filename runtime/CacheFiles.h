#pragma once
// Files the startup places in the application's cache folder from the archive.

#include "core/archive/AppArchive.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace velarin::runtime {

// Writes the archive entry to `target` unless the file there holds that entry already (the same
// size and CRC-32), as after an update of the application. The file is replaced in one step
// (written beside it, synced, renamed over it): a program that still runs the old copy keeps it,
// and no start ever finds a half-written file. A missing entry gives an empty file. Failures
// are one line on standard error: what reads the file later finds it missing or different.
void PlaceEntry(const TAppArchive& archive, std::string_view entry, const std::filesystem::path& target);

// Writes the archive entry to `target`, in the same way, unless something is there already,
// which is used as it is. `permissions` replaces the new file's mode when given.
void ExtractEntryOnce(const TAppArchive& archive, std::string_view entry, const std::filesystem::path& target,
                      std::optional<std::filesystem::perms> permissions = std::nullopt);

}  // namespace velarin::runtime
