/*
 * Writes a project's packed archive through a TZipWriter keyed with the archive password. The
 * fixed entries go first: the settings file, the optional web view script, the engine module and
 * the installer script. The project's files and folders follow in the order given. A file is
 * deflated when compress is set, unless its extension names a format that is already compressed;
 * its modification time is read from disk. The returned TArchiveSummary counts files, folders and
 * source bytes as entries are added, and zip write errors are rethrown as EPackError.
 */
#include "pack/AppArchiveWriter.h"

#include "core/PlatformNames.h"
#include "core/archive/ZipWriter.h"
#include "pack/DosTime.h"
#include "pack/PackError.h"
#include "resources/EngineInstallerScript.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

namespace velarin::pack {

namespace {

TDosDateTime ModifiedOf(const std::filesystem::path& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  // When the time cannot be read, the current time is used, so a missing timestamp never stops
  // packing.
  return ToDosDateTime(ec ? std::filesystem::file_time_type::clock::now() : time);
}

// Formats that compress their own data gain nothing from Deflate; stored, they also cost no
// inflating when a page reads them.
bool IsCompressedFormat(const std::string& name) {
  static const std::unordered_set<std::string> kExtensions = {
      "png", "jpg",  "jpeg", "gif",  "webp", "avif", "ico", "woff", "woff2", "mp3", "mp4", "m4a", "m4v", "ogg", "oga",
      "ogv", "opus", "webm", "flac", "aac",  "zip",  "gz",  "tgz",  "bz2",   "xz",  "zst", "br",  "7z",  "jar"};
  const std::size_t dot = name.rfind('.');
  // The extension is what follows the last dot, and only when no '/' comes after that dot. For
  // example, "app/Logo.PNG" gives "PNG", folded to "png" and so stored, while "a.d/file" has no
  // extension.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return kExtensions.contains(extension);
}

void AddFileEntry(TZipWriter& writer, const std::string& name, const std::filesystem::path& path,
                  TArchiveSummary& summary, bool compress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EPackError("cannot read " + path.string());
  const bool deflate = compress && !IsCompressedFormat(name);
  writer.AddFile(name, in, ModifiedOf(path), deflate ? TZipWriter::TMethod::Deflated : TZipWriter::TMethod::Stored);
  std::error_code ec;
  // Bytes sums the source sizes, not the sizes written into the archive.
  summary.Bytes += std::filesystem::file_size(path, ec);
  ++summary.Files;
}

// The installer the runtime offers when the engine is missing: the project's own, else the
// built-in one. The built-in one gets a fixed time, so it does not change from pack to pack.
void AddInstallerEntry(TZipWriter& writer, const TPackProject& project, TArchiveSummary& summary, bool compress) {
  const std::string name(kInstallerEntry);
  if (project.InstallerScript) {
    AddFileEntry(writer, name, *project.InstallerScript, summary, compress);
    return;
  }
  // 2000-01-01 12:00
  constexpr TDosDateTime kBuiltInTime = (((2000u - 1980u) << 9 | 1u << 5 | 1u) << 16) | (12u << 11);
  const std::string_view script = resources::VLR_ENGINE_INSTALLER_SCRIPT;
  std::istringstream in{std::string(script)};
  // The built-in script has a fixed name, so only compress decides its method; no extension check
  // applies.
  writer.AddFile(name, in, kBuiltInTime, compress ? TZipWriter::TMethod::Deflated : TZipWriter::TMethod::Stored);
  summary.Bytes += script.size();
  ++summary.Files;
}

}  // namespace

TArchiveSummary WriteAppArchive(const TPackProject& project, const TProjectFiles& files,
                                const std::filesystem::path& engineModule, bool compress, std::ostream& out) {
  TArchiveSummary summary;
  TZipWriter writer(out, kArchivePassword);
  try {
    AddFileEntry(writer, std::string(kSettingsEntry), project.SettingsFile, summary, compress);
    if (project.WebViewScript) {
      AddFileEntry(writer, std::string(kWebViewScriptEntry), *project.WebViewScript, summary, compress);
    }
    AddFileEntry(writer, std::string(kEngineModuleEntry), engineModule, summary, compress);
    AddInstallerEntry(writer, project, summary, compress);
    for (const TProjectEntry& entry : files.Entries) {
      // Folder entries take their time from the source but add no bytes and are counted apart from
      // files.
      if (entry.IsFolder) {
        writer.AddFolder(entry.Name, ModifiedOf(entry.Source));
        ++summary.Folders;
      } else {
        AddFileEntry(writer, entry.Name, entry.Source, summary, compress);
      }
    }
    // Finish sits inside the try, so its write errors are also turned into EPackError.
    writer.Finish();
  } catch (const EZipWriteError& error) {
    throw EPackError(error.what());
  }
  return summary;
}

}  // namespace velarin::pack
