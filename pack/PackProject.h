#pragma once
// The author's project folder, checked for everything the runtime would otherwise fail on
// silently.

#include "core/settings/ProjectIni.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velarin::pack {

// The application's icon: [App] Icon, a PNG or SVG file of the application folder.
struct TProjectIcon {
  std::string Entry;  // its entry name, "<DirName>/..."
  std::filesystem::path File;
  bool IsSvg = false;
};

struct TPackProject {
  std::filesystem::path Dir;
  std::filesystem::path SettingsFile;
  std::string AppId;
  std::string AppName;
  std::string AppDirName;        // entry prefix of the application's files
  std::filesystem::path AppDir;  // Dir / AppDirName
  std::string StartPage;         // entry name of the start page's file
  std::optional<TProjectIcon> Icon;
  std::optional<std::filesystem::path> WebViewScript;
  std::optional<std::filesystem::path> InstallerScript;  // the author's own engine installer
};

// Throws EPackError naming the problem: a file in the folder's place, a missing or unreadable
// vlr.ini or one without an [App] section, an empty ID, Name or DirName, a DirName that leaves
// the project, a missing application folder, an IndexHtml that names no file the runtime could
// serve.
TPackProject LoadPackProject(const std::filesystem::path& dir, const TTextDecoder& decodeAnsi);

}  // namespace velarin::pack
