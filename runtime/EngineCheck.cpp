#include "runtime/EngineCheck.h"

#include "core/PlatformNames.h"
#include "core/browser/EdgeBrowser.h"
#include "core/messages/LocalizedMessages.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"
#include "platform/MessageDialog.h"
#include "platform/ProcessLaunch.h"
#include "platform/SysUtils.h"
#include "runtime/CacheFiles.h"
#include "runtime/EdgeInstallerForm.h"
#include "runtime/StartupError.h"

#include <filesystem>

namespace velarin::runtime {

namespace {

namespace fs = std::filesystem;

bool UserAcceptsInstallation() {
  const std::string language = platform::GetUserLanguageCode();
  const int answer = ShowMessageDialog(GetLocalizedMessage(TMessageIndex::InstallEngineQuestion, language),
                                       TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel},
                                       {GetLocalizedMessage(TMessageIndex::AcceptButton, language),
                                        GetLocalizedMessage(TMessageIndex::CancelButton, language)},
                                       GetLocalizedMessage(TMessageIndex::QuestionTitle, language));
  return answer != mrCancel;
}

// What the installation flow placed in the cache folder: the engine module, which the next start
// extracts again, and the installer. The engine's stored data of the application (local storage,
// databases, cookies) lives in the same folder and stays.
void RemoveInstallationFiles(const TStartupState& state, const fs::path& installer) {
  std::error_code error;
  fs::remove(state.EngineModulePath, error);
  fs::remove(installer, error);
}

}  // namespace

bool EnsureEngineAvailable(const TStartupState& state) {
  // The engine only reports itself usable on a display, so without one the check would blame
  // an engine that may well be installed; the start reports the missing display instead.
  if (!state.HaveDisplay || TSysUtils::CheckEdgeIsInstalled(state.EngineModulePath)) return true;

  if (!state.ProjectINI.ReadBool("App", "EdgeInstaller", true)) {
    ShowStartupError(TMessageIndex::EngineRequired, true);
    return false;
  }
  const fs::path installer = state.AppCacheDirPath + std::string(kInstallerEntry);
  if (!UserAcceptsInstallation()) {
    RemoveInstallationFiles(state, installer);
    ShowStartupError(TMessageIndex::CannotContinue, true);
    return false;
  }

  // A file left by an earlier, interrupted attempt is run as it is.
  ExtractEntryOnce(state.ExeZip, kInstallerEntry, installer, fs::perms::owner_all);
  TEdgeInstallerForm busy(state.ProjectINI, state.AppName);
  busy.Show();
  // The installer's exit code says nothing reliable; only the second check decides. Asked to
  // end meanwhile, the start ends without a word and the installer, still running, keeps its file.
  if (TSysUtils::ShellExecAsAdminAndWait(installer.string(), "") == TSysUtils::kStillActive) return false;

  if (!TSysUtils::CheckEdgeIsInstalled(state.EngineModulePath)) {
    RemoveInstallationFiles(state, installer);
    ShowStartupError(TMessageIndex::InstallationCancelled, true);
    return false;
  }
  std::error_code error;
  fs::remove(installer, error);
  // A fresh start runs the whole startup, password prompt included. Should it not start, the
  // engine is usable now, so this start goes on instead.
  return !platform::StartProcess(platform::RunningExecutablePath(), {});
}

}  // namespace velarin::runtime
