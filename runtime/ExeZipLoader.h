#pragma once
// Startup: the archive behind the running executable, opened in memory, and the settings
// read from it. The values live until the process ends.

#include "core/archive/AppArchive.h"
#include "core/payload/ExeUtils.h"
#include "core/settings/ProjectIni.h"

#include <string>

namespace velarin::runtime {

struct TStartupState {
  TBytes ArchiveBytes;  // the one copy of the archive; ExeZip reads from it
  TAppArchive ExeZip;
  TProjectIni ProjectINI;
  std::string AppID;
  std::string AppName;
  std::string AppDirName;
  std::string AppIndexHtml;
};

enum class TLoadResult {
  Loaded,
  NoPayload,         // nothing appended to the executable
  MissingIdentity,   // ID, Name or DirName empty: the start ends silently
};

TLoadResult LoadExeZip(TStartupState& state);

}  // namespace velarin::runtime
