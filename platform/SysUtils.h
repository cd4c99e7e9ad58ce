#pragma once
// System services for the runtime and the packaging tool: files and known folders. Every
// folder path returned ends with exactly one "/".

#include <string>

namespace velarin {

class TSysUtils {
public:
  TSysUtils() = delete;

  // Removes the folder and everything in it, permanently and without questions. Symbolic
  // links inside are removed, never followed. False when nothing was there or a part of it
  // could not be removed.
  static bool DeleteDirectory(const std::string& dirPath);

  static std::string GetTempDirPath();           // $TMPDIR or /tmp
  static std::string GetUserDesktopDirPath();    // XDG desktop folder
  static std::string GetUserDocumentsDirPath();  // XDG documents folder
  static std::string GetUserAppDataDirPath();    // $XDG_CONFIG_HOME or ~/.config
  static std::string GetLocalAppDataDirPath();   // $XDG_DATA_HOME or ~/.local/share
};

}  // namespace velarin
