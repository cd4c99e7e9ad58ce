#include "pack/AppArchiveWriter.h"

#include "core/PlatformNames.h"
#include "core/archive/ZipWriter.h"
#include "core/text/Utf8.h"
#include "pack/DosTime.h"
#include "pack/PackError.h"
#include "resources/EngineInstallerScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

namespace velarin::pack {

namespace {

struct TSourceItem {
  std::string EntryName;
  std::filesystem::path Path;
  bool IsFolder;
};

TDosDateTime ModifiedOf(const std::filesystem::path& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  return ToDosDateTime(ec ? std::filesystem::file_time_type::clock::now() : time);
}

// The runtime finds entries without regard to the case of ASCII letters, so of two names that
// differ only there the first in the archive answers for both.
void WarnOfCaseTwins(const std::vector<TSourceItem>& items, TArchiveSummary& summary) {
  std::unordered_map<std::string, const std::string*> seen;
  for (const TSourceItem& item : items) {
    std::string folded = item.EntryName;
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const auto [first, added] = seen.try_emplace(folded, &item.EntryName);
    if (!added) {
      summary.Warnings.push_back(item.EntryName + " differs from " + *first->second +
                                 " only in letter case; the application is always given " + *first->second);
    }
  }
}

// Collects the application folder in name order, so the same project gives the same archive.
std::vector<TSourceItem> CollectAppFolder(const TPackProject& project, TArchiveSummary& summary) {
  std::vector<TSourceItem> items;
  // Every level of DirName gets its folder entry.
  std::string prefix;
  for (const auto& part : std::filesystem::path(project.AppDirName)) {
    prefix += part.string() + "/";
    items.push_back({prefix, project.Dir / prefix, true});
  }

  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(project.AppDir, ec), end;
  if (ec) throw EPackError("cannot read the application folder " + project.AppDir.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw EPackError("cannot read the application folder " + project.AppDir.string() + ": " + ec.message());
    const std::filesystem::path& path = it->path();
    const std::string name = prefix + path.lexically_relative(project.AppDir).generic_string();
    // Pages address files by UTF-8 names; another encoding would make a name nothing can ask for.
    if (Utf8Sanitize(name) != name) {
      throw EPackError("the name of " + Utf8Sanitize(path.string()) +
                       " is not UTF-8 text, so no page could load it; rename it");
    }
    std::error_code statError;
    if (it->is_symlink(statError) && it->is_directory(statError)) {
      // Not descended: a link to a parent would never end.
      summary.Skipped.push_back(path.string() + " (symbolic link to a folder)");
    } else if (it->is_directory(statError)) {
      items.push_back({name + "/", path, true});
    } else if (it->is_regular_file(statError)) {
      items.push_back({name, path, false});
    } else {
      summary.Skipped.push_back(path.string() + " (not a regular file)");
    }
  }
  std::sort(items.begin(), items.end(),
            [](const TSourceItem& a, const TSourceItem& b) { return a.EntryName < b.EntryName; });
  WarnOfCaseTwins(items, summary);
  return items;
}

void AddFileEntry(TZipWriter& writer, const std::string& name, const std::filesystem::path& path,
                  TArchiveSummary& summary) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EPackError("cannot read " + path.string());
  writer.AddFile(name, in, ModifiedOf(path));
  std::error_code ec;
  summary.Bytes += std::filesystem::file_size(path, ec);
  ++summary.Files;
}

// The installer the runtime offers when the engine is missing: the project's own, else the
// built-in one. The built-in one gets a fixed time, so it does not change from pack to pack.
void AddInstallerEntry(TZipWriter& writer, const TPackProject& project, TArchiveSummary& summary) {
  const std::string name(kInstallerEntry);
  if (project.InstallerScript) {
    AddFileEntry(writer, name, *project.InstallerScript, summary);
    return;
  }
  // 2000-01-01 12:00
  constexpr TDosDateTime kBuiltInTime = (((2000u - 1980u) << 9 | 1u << 5 | 1u) << 16) | (12u << 11);
  const std::string_view script = resources::VLR_ENGINE_INSTALLER_SCRIPT;
  std::istringstream in{std::string(script)};
  writer.AddFile(name, in, kBuiltInTime);
  summary.Bytes += script.size();
  ++summary.Files;
}

}  // namespace

TArchiveSummary WriteAppArchive(const TPackProject& project, const std::filesystem::path& engineModule,
                                std::ostream& out) {
  TArchiveSummary summary;
  TZipWriter writer(out, kArchivePassword);
  try {
    AddFileEntry(writer, std::string(kSettingsEntry), project.SettingsFile, summary);
    if (project.WebViewScript) AddFileEntry(writer, std::string(kWebViewScriptEntry), *project.WebViewScript, summary);
    AddFileEntry(writer, std::string(kEngineModuleEntry), engineModule, summary);
    AddInstallerEntry(writer, project, summary);
    for (const TSourceItem& item : CollectAppFolder(project, summary)) {
      if (item.IsFolder) {
        writer.AddFolder(item.EntryName, ModifiedOf(item.Path));
        ++summary.Folders;
      } else {
        AddFileEntry(writer, item.EntryName, item.Path, summary);
      }
    }
    writer.Finish();
  } catch (const EZipWriteError& error) {
    throw EPackError(error.what());
  }
  return summary;
}

}  // namespace velarin::pack
