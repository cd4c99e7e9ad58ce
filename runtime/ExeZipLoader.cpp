#include "runtime/ExeZipLoader.h"

#include "runtime/AppIcon.h"
#include "runtime/CacheFiles.h"
#include "runtime/EngineCheck.h"
#include "runtime/RequirePasswordForm.h"

#include "core/PlatformNames.h"
#include "core/browser/EdgeBrowser.h"
#include "core/styles/StylesUtils.h"
#include "platform/Environment.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"
#include "platform/SysUtils.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace velarin::runtime {

namespace {

namespace fs = std::filesystem;

void LoadProjectINI(TStartupState& state) {
  std::string bytes;
  state.Files->ExtractToStream(kSettingsEntry, bytes);
  state.ProjectINI = TProjectIni::FromBytes(bytes, platform::DecodeLocaleText);
}

// The application's visual style is applied here, before any window exists. An unknown name is
// reported in a message box and the system look stays.
void ApplyTheme(const TStartupState& state) {
  const std::string theme = state.ProjectINI.ReadString("App", "Theme", "Windows");
  if (theme == "Windows") return;
  try {
    TStylesUtils::TrySetStyle(theme, true);
  } catch (const std::exception& error) {
    std::cerr << "velarin: the visual styles cannot be used: " << error.what() << '\n';
  }
}

// Failures to create the folders are not handled here: the engine check reports a module that
// could not be written as a missing engine.
void PrepareCacheFolder(TStartupState& state) {
  std::string cache = TSysUtils::GetLocalAppDataDirPath() + state.AppID;
  if (!cache.ends_with('/')) cache += '/';
  state.AppCacheDirPath = cache;
  state.AppWebViewDirPath = cache + std::string(kEngineDirName);
  state.EngineModulePath = state.AppWebViewDirPath + std::string(kEngineModuleEntry);

  std::error_code error;
  fs::create_directories(state.AppWebViewDirPath, error);
  if (state.Development) {
    // Run from the project folder: the module velarin-pack names, as it was built.
    state.EngineModulePath = state.Development->EngineModule.string();
    return;
  }
  // The copy stays between starts and is replaced when this executable carries another module,
  // as after an update. A missing entry gives an empty file, which the engine check then reports
  // as a missing engine.
  PlaceEntry(state.ExeZip, kEngineModuleEntry, state.EngineModulePath);
}

void SetEngineEnvironment(const TStartupState& state) {
  // The engine module keeps the application's stored data where this names.
  platform::SetProcessEnvironmentVariable("WEBVIEW2_USER_DATA_FOLDER", state.AppWebViewDirPath);
  // Nothing on Linux reads the other three (WebKit takes no browser arguments, and the engine
  // is the module's own); they are set and cleared as the startup does on every system, and
  // programs the application starts inherit them.
  platform::SetProcessEnvironmentVariable("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                                          std::string(kAdditionalBrowserArguments));
  platform::RemoveProcessEnvironmentVariable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
  platform::RemoveProcessEnvironmentVariable("WEBVIEW2_RELEASE_CHANNEL_PREFERENCE");
}

}  // namespace

bool IsNewWindowCommandLine(const std::vector<std::string>& arguments, const std::string& appId) {
  return arguments.size() == 2 && arguments[0] == appId;
}

TLoadResult LoadExeZip(TStartupState& state, const std::vector<std::string>& arguments) {
  TExeUtils exeUtils(platform::RunningExecutableFile());
  if (exeUtils.ExeHasAttachedStub()) {
    if (!exeUtils.GetZipFromExe(state.ArchiveBytes)) return TLoadResult::NoPayload;
    state.ExeZip.SetPassword(kArchivePassword);
    // A damaged archive opens as an empty one: every entry reads as missing.
    state.ExeZip.Open(state.ArchiveBytes.data(), state.ArchiveBytes.size());
    state.Files = &state.ExeZip;
    state.ExePath = platform::RunningExecutablePath();
  } else if ((state.Development = DevelopmentRunFromEnvironment())) {
    state.Files = state.Development->Folder.get();
    state.ExePath = state.Development->ExePath;
  } else {
    return TLoadResult::NoPayload;
  }
  LoadProjectINI(state);

  state.AppID = state.ProjectINI.ReadString("App", "ID", "");
  state.AppName = state.ProjectINI.ReadString("App", "Name", "");
  state.AppDirName = state.ProjectINI.ReadString("App", "DirName", "");
  state.AppIndexHtml = state.ProjectINI.ReadString("App", "IndexHtml", "index.html");
  if (state.AppID.empty() || state.AppName.empty() || state.AppDirName.empty()) return TLoadResult::MissingIdentity;

  ApplyTheme(state);
  ApplyAppIcon(state);
  PrepareCacheFolder(state);
  SetEngineEnvironment(state);
  if (!EnsureEngineAvailable(state)) return TLoadResult::Ended;
  // A new instance started by the application itself was already let in.
  if (!arguments.empty() && arguments[0] == state.AppID) return TLoadResult::Loaded;
  return AskForPassword(state) ? TLoadResult::Loaded : TLoadResult::Ended;
}

}  // namespace velarin::runtime
