// velarin-pack: packages a web application project as one executable.

#include "core/PlatformNames.h"
#include "pack/PackError.h"
#include "pack/PackOptions.h"
#include "pack/Packager.h"
#include "pack/ProjectFiles.h"
#include "pack/RunProject.h"
#include "pack/TypeDeclarations.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"

#include <clocale>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

// What was left out, on standard error: the output may be a listing.
void ReportFiles(const velarin::pack::TProjectFiles& files) {
  // At most five hidden names are shown: eight names print five of them and " and 3 more".
  const auto& hidden = files.HiddenLeftOut;
  if (!hidden.empty()) {
    std::cerr << "velarin-pack: left out hidden files and version-control folders:";
    constexpr std::size_t kNamed = 5;
    for (std::size_t i = 0; i < hidden.size() && i < kNamed; ++i) std::cerr << (i ? ", " : " ") << hidden[i];
    if (hidden.size() > kNamed) std::cerr << " and " << hidden.size() - kNamed << " more";
    std::cerr << " (a \"!\" rule in " << velarin::pack::kIgnoreFileName << " takes one back in)\n";
  }
  for (const std::string& skipped : files.Skipped) std::cerr << "velarin-pack: skipped " << skipped << "\n";
  for (const std::string& warning : files.Warnings) std::cerr << "velarin-pack: warning: " << warning << "\n";
}

// A path as one word of a POSIX shell command.
std::string ShellWord(const std::filesystem::path& path) {
  std::string word = "'";
  // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
  // 'it'\''s'.
  for (const char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velarin;
  // Adopts the user's locale once at start, which DecodeLocaleText relies on.
  std::setlocale(LC_ALL, "");

  pack::TPackOptions options;
  try {
    // An option error prints the usage and exits with 2; failures further on exit with 1.
    options = pack::ParsePackOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::cerr << "velarin-pack: " << error.what() << "\n\n" << pack::PackUsage();
    return 2;
  }
  if (options.ShowHelp) {
    std::cout << pack::PackUsage();
    return 0;
  }

  try {
    if (options.TypesDir) {
      std::cout << "Wrote " << pack::WriteTypeDeclarations(*options.TypesDir).string() << "\n";
      // With no project folder, writing the declarations is the whole run. Otherwise the tool goes
      // on to run, list or package.
      if (options.ProjectDir.empty()) return 0;
    }
    const auto toolDir = platform::RunningExecutablePath().parent_path();
    // The defaults are looked up beside the running tool, so the tool works from any current
    // folder.
    const pack::TPackDefaults defaults{toolDir / "velarin-runtime", toolDir / std::string(kEngineModuleEntry)};
    // RunProject returns only by throwing, so --run takes precedence over --list and packaging.
    if (options.Run) pack::RunProject(options, defaults, platform::DecodeLocaleText);
    if (options.List) {
      const pack::TPackListing listing = pack::ListPackage(options, platform::DecodeLocaleText);
      // Reports go to standard error, so standard output holds nothing but the entry names.
      ReportFiles(listing.Files);
      for (const std::string& name : listing.Names) std::cout << name << "\n";
      return 0;
    }
    const pack::TPackResult result = pack::Package(options, defaults, platform::DecodeLocaleText);
    ReportFiles(result.Files);
    std::cout << "Packaged " << result.Archive.Files << " files in " << result.Archive.Folders << " folders ("
              << result.Archive.Bytes << " bytes, archive " << result.ArchiveSize << " bytes) into "
              << result.Output.string() << "\n";
    // Prints install commands with each path quoted as one shell word, so that names with spaces
    // or quotes survive being pasted into a shell.
    if (const auto& entry = result.DesktopEntry) {
      std::cout << "Wrote " << entry->Entry.string() << (entry->Icon ? " and " + entry->Icon->string() : "")
                << "; to add the application to your menu:\n  install -Dm644 -t ~/.local/share/applications "
                << ShellWord(entry->Entry);
      if (entry->Icon) std::cout << " && install -Dm644 -t ~/.local/share/icons " << ShellWord(*entry->Icon);
      std::cout << "\n";
    }
    return 0;
  } catch (const pack::EPackError& error) {
    std::cerr << "velarin-pack: error: " << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "velarin-pack: unexpected error: " << error.what() << "\n";
  }
  return 1;
}
