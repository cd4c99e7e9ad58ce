#pragma once
// Startup: the archive behind the running executable, opened in memory, the settings read from
// it, the per-application cache folder with the engine module, and the engine's environment.
// The values live until the process ends.

#include "core/archive/AppArchive.h"
#include "core/payload/ExeUtils.h"
#include "core/settings/ProjectIni.h"
#include "runtime/DevelopmentRun.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velarin::runtime {

struct TStartupState {
  TBytes ArchiveBytes;  // the one copy of the archive; ExeZip reads from it
  TAppArchive ExeZip;
  // Set when the runtime carries no archive and runs a project folder instead (velarin-pack --run).
  std::optional<TDevelopmentRun> Development;
  // What the page host and the bridge read: ExeZip, or the project folder.
  const IAppFiles* Files = nullptr;
  // The program as the application sees it: the running executable, or the one a development
  // run stands for. Files beside it are served and relative paths start in its folder.
  std::filesystem::path ExePath;
  TProjectIni ProjectINI;
  std::string AppID;
  std::string AppName;
  std::string AppDirName;
  std::string AppIndexHtml;
  std::string AppCacheDirPath;    // ends with "/"
  std::string AppWebViewDirPath;  // ends with "/"; also the engine's user-data folder
  std::string EngineModulePath;   // the cache's copy, or the module a development run names
  bool HaveDisplay = false;       // windows can be shown (set before loading)
};

enum class TLoadResult {
  Loaded,
  NoPayload,        // nothing appended to the executable, and no project folder to run
  MissingIdentity,  // ID, Name or DirName empty: the start ends silently
  Ended,            // the user was told why the start ends, closed the password prompt, or a
                    // new instance took over
};

// The text the engine receives as its additional browser arguments.
inline constexpr std::string_view kAdditionalBrowserArguments =
    "--disable-logging --disable-features=RendererCodeIntegrity --enable-features=msSpeechRecognition";

// arguments: the command line after the program's own path.
TLoadResult LoadExeZip(TStartupState& state, const std::vector<std::string>& arguments);

// Two arguments whose first is the application identifier: a new window of a running instance.
bool IsNewWindowCommandLine(const std::vector<std::string>& arguments, const std::string& appId);

}  // namespace velarin::runtime
