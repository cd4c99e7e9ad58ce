#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/TextFileFormat.h"
#include "core/text/Base64Decode.h"
#include "core/text/StrUtils.h"

namespace velarin {

namespace {

// Decoded and formatted bytes are written a piece at a time, so a large upload never needs a
// second copy.
constexpr std::size_t kWriteChunkSize = std::size_t{1024} * 1024;

// "Name|*.ext;Other|*.*": a group becomes an entry only when it splits into exactly two parts.
std::vector<TFileTypeItem> ParseFileTypes(std::string_view fileTypes) {
  std::vector<TFileTypeItem> items;
  for (const std::string& group : TStrUtils::ExplodeStrings(";", fileTypes)) {
    TArrayStrings parts = TStrUtils::ExplodeStrings("|", group);
    if (parts.size() == 2) items.push_back({std::move(parts[0]), std::move(parts[1])});
  }
  return items;
}

// Resets a flag when the scope ends, however it ends.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

// Everything before the last "/"; empty when there is none or only the root before it.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void TBrowserExternalModule::RunFileDialog(IFileDialog* dialog, bool& showing, const std::string& uuid,
                                           const nlohmann::json& data, const std::string& defaultTitle,
                                           bool isSaveDialog) {
  TFileDialogOptions options;
  options.FileName = ReadArgText(data, "fileName", "");
  options.Title = ReadArgText(data, "title", defaultTitle);
  options.FileTypes = ParseFileTypes(ReadArgText(data, "fileTypes", ""));
  if (isSaveDialog) options.OverwritePrompt = ReadArgFlag(data, "overwritePrompt", false);

  // A second call for a dialog that is already open (handled while the first waits in it) is
  // answered as cancelled: one dialog cannot serve two callers.
  std::optional<std::string> chosen;
  if (dialog != nullptr && !showing) {
    const TFlagScope showingScope(showing);
    chosen = dialog->Execute(options);
  }
  ReplySuccess(uuid, TStrUtils::StringToJsonString(chosen.value_or("")));
}

void TBrowserExternalModule::HandleDialogsOpenFile(const std::string& uuid, const nlohmann::json& data) {
  RunFileDialog(FileOpenDialog.get(), FOpenDialogShowing, uuid, data, "Open file", false);
}

void TBrowserExternalModule::HandleDialogsSaveFile(const std::string& uuid, const nlohmann::json& data) {
  RunFileDialog(FileSaveDialog.get(), FSaveDialogShowing, uuid, data, "Save file", true);
}

void TBrowserExternalModule::HandleFilesFileExists(const std::string& uuid, const nlohmann::json& data) {
  std::string path;
  if (ReadRequiredArg(uuid, data, "filePath", path)) ReplyFlag(uuid, FFileSystem.FileExists(ResolveAppPath(path)));
}

void TBrowserExternalModule::HandleFilesDeleteFile(const std::string& uuid, const nlohmann::json& data) {
  std::string path;
  if (ReadRequiredArg(uuid, data, "filePath", path)) ReplyFlag(uuid, FFileSystem.DeleteFile(ResolveAppPath(path)));
}

void TBrowserExternalModule::HandleFoldersDirExists(const std::string& uuid, const nlohmann::json& data) {
  std::string path;
  if (ReadRequiredArg(uuid, data, "dirPath", path)) ReplyFlag(uuid, FFileSystem.DirExists(ResolveAppPath(path)));
}

void TBrowserExternalModule::HandleFoldersDeleteDir(const std::string& uuid, const nlohmann::json& data) {
  std::string path;
  if (ReadRequiredArg(uuid, data, "dirPath", path)) {
    ReplyFlag(uuid, FFileSystem.DeleteDirectory(ResolveAppPath(path)));
  }
}

void TBrowserExternalModule::HandleFilesWriteTextFile(const std::string& uuid, const nlohmann::json& data) {
  WriteFileFromText(uuid, data, FormatTextFileBytes);
}

void TBrowserExternalModule::HandleBase64DecodeToFile(const std::string& uuid, const nlohmann::json& data) {
  WriteFileFromText(uuid, data, Base64Decode);
}

void TBrowserExternalModule::WriteFileFromText(const std::string& uuid, const nlohmann::json& data,
                                               TTextToBytes toBytes) {
  std::string path;
  if (!ReadRequiredArg(uuid, data, "filePath", path)) return;
  std::string storage;
  const std::string_view contents = ReadArgTextView(data, "contents", storage);
  const std::string target = ResolveAppPath(path);
  if (const std::string folder = FolderPart(target); !folder.empty()) FFileSystem.ForceDirectories(folder);
  ReplaceFileAndReply(uuid, target, [&](IFileReplacement& file) {
    toBytes(contents, kWriteChunkSize, [&file](std::string_view bytes) { file.Write(bytes); });
  });
}

void TBrowserExternalModule::HandleFilesExtractFile(const std::string& uuid, const nlohmann::json& data) {
  std::string sourceFile;
  std::string targetFile;
  if (!ReadRequiredArg(uuid, data, "sourceFile", sourceFile) ||
      !ReadRequiredArg(uuid, data, "targetFile", targetFile)) {
    return;
  }
  // The page names files of its own folder in the archive; the name is joined without a
  // separator, as the page's own paths start with one.
  const std::string dirName = ProjectINI != nullptr ? ProjectINI->ReadString("App", "DirName", "") : "";
  const std::string entryName = dirName + sourceFile;
  // Looked up first, so a missing entry leaves the target file alone.
  if (ExeZip == nullptr || ExeZip->FindFile(entryName) < 0) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString("File not found"));
    return;
  }
  ReplaceFileAndReply(uuid, targetFile, [&](IFileReplacement& file) {
    std::string bytes;
    if (!ExeZip->ExtractToStream(entryName, bytes)) {
      throw EPlatformError("Cannot extract \"" + sourceFile + "\" from the application archive");
    }
    file.Write(bytes);
  });
}

void TBrowserExternalModule::ReplaceFileAndReply(const std::string& uuid, const std::string& target,
                                                 const std::function<void(IFileReplacement& file)>& write) {
  try {
    // Only Commit puts the new file in place: a failure leaves the old one as it was.
    const std::unique_ptr<IFileReplacement> file = FFileSystem.BeginReplaceFile(target);
    write(*file);
    file->Commit();
  } catch (const std::exception& error) {
    ReplyFailure(uuid, TStrUtils::StringToJsonString(error.what()));
    return;
  }
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleFoldersGetTempDir(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FFileSystem.TempDirPath()));
}

void TBrowserExternalModule::HandleFoldersGetUserDocumentsDir(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FFileSystem.UserDocumentsDirPath()));
}

void TBrowserExternalModule::HandleFoldersGetUserDesktopDir(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FFileSystem.UserDesktopDirPath()));
}

void TBrowserExternalModule::HandleFoldersGetAppExecutableDir(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(AppDirPath));
}

void TBrowserExternalModule::HandleFoldersGetAppDataDir(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FFileSystem.UserAppDataDirPath()));
}

}  // namespace velarin
