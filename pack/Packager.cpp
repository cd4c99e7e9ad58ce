/*
 * Turns a project folder into one executable. It checks that the runtime is a bare image with
 * nothing appended and that the engine module exists. It then writes the archive to a hidden
 * temporary file beside the output, copies the runtime to a second temporary file, appends the
 * archive, marks the copy executable and renames it onto the output. TTempFile removes each
 * temporary file when the call throws, so only the final rename makes the output appear; a desktop
 * entry and icon are guarded the same way. ListPackage loads and collects the same project but
 * writes nothing.
 */
#include "pack/Packager.h"

#include "core/PlatformNames.h"
#include "core/payload/ExeUtils.h"
#include "pack/PackError.h"
#include "pack/PackProject.h"

#include <fstream>
#include <optional>
#include <random>
#include <system_error>

namespace velarin::pack {

namespace {

namespace fs = std::filesystem;

// Accepts only a runtime whose file size equals the end of its executable image. A shorter file is
// damaged and a longer one already carries appended bytes: for example, image end 1000 and size
// 1200 is refused with 200 bytes after the image.
void CheckRuntime(const fs::path& runtime) {
  std::error_code ec;
  if (!fs::is_regular_file(runtime, ec)) throw EPackError("runtime executable not found: " + runtime.string());
  const auto imageEnd = TExeUtils::GetFileImageEnd(runtime);
  if (!imageEnd) throw EPackError(runtime.string() + " is not a runtime executable (no valid ELF or PE image)");
  const std::int64_t size = TExeUtils::GetPathFileSize(runtime);
  // A negative size from GetPathFileSize is treated as damage, before the unsigned comparison
  // could turn it into a huge value.
  if (size < 0 || static_cast<std::uint64_t>(size) < *imageEnd) {
    throw EPackError(runtime.string() + " is damaged: the file is shorter than its executable image");
  }
  if (static_cast<std::uint64_t>(size) > *imageEnd) {
    throw EPackError(runtime.string() + " already carries " +
                     std::to_string(static_cast<std::uint64_t>(size) - *imageEnd) +
                     " bytes after its executable image (is it a packaged application?); use a clean runtime");
  }
}

// Removes a file on scope exit unless released: a failed run leaves nothing behind.
class TTempFile {
public:
  explicit TTempFile(fs::path path) : FPath(std::move(path)) {}
  ~TTempFile() {
    std::error_code ec;
    if (!FPath.empty()) fs::remove(FPath, ec);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const fs::path& Path() const { return FPath; }
  // The destructor tests for an empty path, so clearing it keeps the file.
  void Release() { FPath.clear(); }

private:
  fs::path FPath;
};

// A hidden name in the output's own folder, so the final rename stays within one file system:
// output /out/app with tag "zip" gives /out/.app.zip-<random number>. The random suffix keeps the
// temporary files of two runs apart.
fs::path TempBeside(const fs::path& output, const char* tag) {
  std::random_device random;
  return output.parent_path() / ("." + output.filename().string() + "." + tag + "-" + std::to_string(random()));
}

}  // namespace

fs::path DefaultOutputPath(const std::string& appName) {
  // The application's name may hold characters a file name cannot.
  std::string name = appName;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  // Only '/' is replaced, so "a/b" becomes "a_b". A name of "." or ".." would name a folder rather
  // than a file, so it falls back to "app".
  if (name == "." || name == "..") name = "app";
  return fs::current_path() / name;
}

// Names come in archive order: the settings entry, the WebView script only when the project has
// one, the engine module, the installer, and then the project entries, already sorted by
// CollectProjectFiles.
TPackListing ListPackage(const TPackOptions& options, const TTextDecoder& decodeAnsi) {
  const TPackProject project = LoadPackProject(options.ProjectDir, decodeAnsi);
  TPackListing listing{CollectProjectFiles(project), {std::string(kSettingsEntry)}};
  if (project.WebViewScript) listing.Names.emplace_back(kWebViewScriptEntry);
  listing.Names.emplace_back(kEngineModuleEntry);
  listing.Names.emplace_back(kInstallerEntry);
  for (const TProjectEntry& entry : listing.Files.Entries) listing.Names.push_back(entry.Name);
  return listing;
}

TPackResult Package(const TPackOptions& options, const TPackDefaults& defaults, const TTextDecoder& decodeAnsi) {
  const TPackProject project = LoadPackProject(options.ProjectDir, decodeAnsi);
  const fs::path runtime = options.RuntimePath.value_or(defaults.Runtime);
  CheckRuntime(runtime);
  const fs::path engineModule = options.EnginePath.value_or(defaults.EngineModule);
  std::error_code ec;
  if (!fs::is_regular_file(engineModule, ec)) {
    throw EPackError("engine module not found: " + engineModule.string() + " (name another with --engine)");
  }

  TPackResult result;
  // Made absolute so that parent_path below is never empty and every message names a full path.
  result.Output = fs::absolute(options.OutputPath.value_or(DefaultOutputPath(project.AppName)));
  if (fs::is_directory(result.Output, ec)) throw EPackError("output " + result.Output.string() + " is a folder");
  if (!fs::is_directory(result.Output.parent_path(), ec)) {
    throw EPackError("output folder not found: " + result.Output.parent_path().string());
  }
  // When the output does not exist yet, which is the usual case, equivalent sets ec and gives
  // false, so that error is ignored.
  if (fs::equivalent(result.Output, runtime, ec)) throw EPackError("the output would overwrite the runtime itself");

  // This guard is never released, so the archive file is removed when Package returns as well as
  // when it throws.
  TTempFile zip(TempBeside(result.Output, "zip"));
  {
    std::ofstream out(zip.Path(), std::ios::binary | std::ios::trunc);
    if (!out) throw EPackError("cannot create " + zip.Path().string());
    result.Files = CollectProjectFiles(project);
    result.Archive = WriteAppArchive(project, result.Files, engineModule, options.Compress, out);
    // Closing flushes the buffer before the stream state is checked, so a failed final write is
    // reported instead of lost.
    out.close();
    if (!out) throw EPackError("cannot write " + zip.Path().string());
  }
  result.ArchiveSize = fs::file_size(zip.Path(), ec);

  TTempFile exe(TempBeside(result.Output, "exe"));
  if (!fs::copy_file(runtime, exe.Path(), fs::copy_options::overwrite_existing, ec)) {
    throw EPackError("cannot copy the runtime to " + exe.Path().string() + ": " + ec.message());
  }
  TExeUtils exeUtils(exe.Path());
  if (!exeUtils.AppendZipToExe(zip.Path(), exe.Path())) {
    throw EPackError("cannot append the archive to " + exe.Path().string());
  }
  // Gives the copy mode 0755 (rwxr-xr-x), whatever the runtime's own mode is.
  fs::permissions(exe.Path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  ec);
  if (ec) throw EPackError("cannot make " + exe.Path().string() + " executable: " + ec.message());

  // Declared after exe, these guards are destroyed before it. Each one removes its desktop file if
  // anything below throws.
  std::optional<TTempFile> desktopEntry, icon;
  if (options.DesktopEntry) {
    result.DesktopEntry = DesktopEntryFilesFor(project, result.Output);
    // The rename below would replace a desktop entry or icon written at the output path, so that
    // name clash is refused before anything is written.
    if (result.DesktopEntry->Entry == result.Output || result.DesktopEntry->Icon == result.Output) {
      throw EPackError("the output " + result.Output.string() + " has the name of the desktop entry or its icon");
    }
    WriteDesktopEntry(project, result.Output, *result.DesktopEntry);
    desktopEntry.emplace(result.DesktopEntry->Entry);
    if (result.DesktopEntry->Icon) icon.emplace(*result.DesktopEntry->Icon);
  }
  // This rename makes the output appear. Until it succeeds, a throw still removes the executable
  // copy and any desktop files.
  fs::rename(exe.Path(), result.Output, ec);
  if (ec) throw EPackError("cannot write " + result.Output.string() + ": " + ec.message());
  // The guards are released only after the rename, so a failure at any earlier step leaves no
  // executable and no desktop files.
  exe.Release();
  if (desktopEntry) desktopEntry->Release();
  if (icon) icon->Release();
  return result;
}

}  // namespace velarin::pack
