#pragma once
// What of the application folder goes into the archive: every file and folder but those the
// ignore rules leave out (hidden and version-control entries, and the rules of the project's
// .velarinignore), with symbolic links followed only within the project folder.

#include "pack/PackProject.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velarin::pack {

inline constexpr const char* kIgnoreFileName = ".velarinignore";

struct TProjectEntry {
  std::string Name;  // the entry name; folders end with "/"
  std::filesystem::path Source;
  bool IsFolder = false;
};

struct TProjectFiles {
  std::vector<TProjectEntry> Entries;      // in name order, so the same project gives the same archive
  std::vector<std::string> HiddenLeftOut;  // left out by the built-in rules, folders with "/"
  std::vector<std::string> Skipped;        // neither file nor folder, with the reason
  std::vector<std::string> Warnings;       // packed, but the runtime cannot serve them as named
};

// Throws EPackError: an unreadable folder or ignore file, a malformed rule, a name that is not
// UTF-8, a symbolic link that leads nowhere, outside the project or into a folder holding it,
// a start page or icon the rules leave out.
TProjectFiles CollectProjectFiles(const TPackProject& project);

}  // namespace velarin::pack
