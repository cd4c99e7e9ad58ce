#pragma once
// A project folder read as the archive velarin-pack would make of it, for a program run
// straight from the folder: the settings file, the page script and the application folder,
// under the entry names they would have. Names are looked up as in the archive (ASCII letters
// folded when the exact name is missing); hidden files and folders and version-control folders,
// which are not packed, and anything reached through a link that leaves the project answer as
// missing; the project's .velarinignore is not read. Every read goes to the disk, so an edited
// file is served as it is now.

#include "core/archive/AppFiles.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace velarin {

class TAppFolder final : public IAppFiles {
public:
  // appDirName: the application folder inside the project ([App] DirName); empty gives only
  // the files beside it.
  TAppFolder(const std::filesystem::path& projectDir, std::string appDirName);

  std::int64_t FindFile(std::string_view name) const override;
  std::optional<std::uint64_t> EntrySize(std::string_view name) const override;
  bool ExtractToStream(std::string_view name, std::string& stream) const override;

  // The file or folder (a name ending with "/") the entry name stands for, if any.
  std::optional<std::filesystem::path> PathOf(std::string_view name) const;
  const std::filesystem::path& ProjectDir() const { return FDir; }
  std::filesystem::path AppDir() const { return FDir / FAppDirName; }

private:
  std::filesystem::path FDir;  // canonical
  std::string FAppDirName;
  // Real path -> the number FindFile gives it; numbers are never reused.
  mutable std::mutex FIdsMutex;
  mutable std::map<std::string, std::int64_t> FIds;
};

}  // namespace velarin
