#include "runtime/ExeZipLoader.h"

#include "core/PlatformNames.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"

namespace velarin::runtime {

namespace {

void LoadProjectINI(TStartupState& state) {
  std::string bytes;
  state.ExeZip.ExtractToStream(kSettingsEntry, bytes);
  state.ProjectINI = TProjectIni::FromBytes(bytes, platform::DecodeLocaleText);
}

}  // namespace

TLoadResult LoadExeZip(TStartupState& state) {
  TExeUtils exeUtils(platform::RunningExecutableFile());
  if (!exeUtils.ExeHasAttachedStub() || !exeUtils.GetZipFromExe(state.ArchiveBytes)) return TLoadResult::NoPayload;

  state.ExeZip.SetPassword(kArchivePassword);
  // A damaged archive opens as an empty one: every entry reads as missing.
  state.ExeZip.Open(state.ArchiveBytes.data(), state.ArchiveBytes.size());
  LoadProjectINI(state);

  state.AppID = state.ProjectINI.ReadString("App", "ID", "");
  state.AppName = state.ProjectINI.ReadString("App", "Name", "");
  state.AppDirName = state.ProjectINI.ReadString("App", "DirName", "");
  state.AppIndexHtml = state.ProjectINI.ReadString("App", "IndexHtml", "index.html");
  if (state.AppID.empty() || state.AppName.empty() || state.AppDirName.empty()) return TLoadResult::MissingIdentity;
  return TLoadResult::Loaded;
}

}  // namespace velarin::runtime
