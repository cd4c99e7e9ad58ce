#pragma once
// Command line of velarin-pack.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velarin::pack {

struct TPackOptions {
  std::filesystem::path ProjectDir;
  std::optional<std::filesystem::path> RuntimePath;  // default: velarin-runtime beside the tool
  std::optional<std::filesystem::path> OutputPath;   // default: the application's Name in the current folder
  std::optional<std::filesystem::path> EnginePath;   // default: the engine module beside the tool
  bool Compress = false;                             // entries deflated instead of stored
  bool List = false;                                 // name what would be packed, write nothing
  bool DesktopEntry = false;                         // also a .desktop file and the icon beside the executable
  bool ShowHelp = false;
  bool Run = false;  // start the application from the project folder instead of packaging it
  std::optional<std::filesystem::path> TypesDir;  // write the TypeScript declarations there, nothing else
};

// Throws std::invalid_argument with a message for the user on a malformed command line.
TPackOptions ParsePackOptions(const std::vector<std::string>& args);

std::string PackUsage();

}  // namespace velarin::pack
