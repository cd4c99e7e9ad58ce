#pragma once
// velarin-pack --desktop-entry: a freedesktop .desktop file and the application's icon beside
// the executable, named after the application's ID, ready to be copied to
// ~/.local/share/applications and ~/.local/share/icons.

#include "pack/PackProject.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velarin::pack {

struct TDesktopEntryFiles {
  std::filesystem::path Entry;
  std::optional<std::filesystem::path> Icon;  // none when the project names no icon
};

// The text of the entry that starts `executable`; `iconName` is the icon's file name without
// its extension, empty for none.
std::string DesktopEntryText(const std::string& appName, const std::filesystem::path& executable,
                             const std::string& iconName);

// The files the entry and the icon go to, beside the executable.
TDesktopEntryFiles DesktopEntryFilesFor(const TPackProject& project, const std::filesystem::path& executable);

// Writes both files (each whole or not at all). Throws EPackError.
void WriteDesktopEntry(const TPackProject& project, const std::filesystem::path& executable,
                       const TDesktopEntryFiles& files);

}  // namespace velarin::pack
