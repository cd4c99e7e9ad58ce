// velarin-pack: packages a web application project as one executable.

#include "core/PlatformNames.h"
#include "pack/PackError.h"
#include "pack/PackOptions.h"
#include "pack/Packager.h"
#include "platform/ExecutablePath.h"
#include "platform/Locale.h"

#include <clocale>
#include <iostream>
#include <stdexcept>

int main(int argc, char** argv) {
  using namespace velarin;
  std::setlocale(LC_ALL, "");

  pack::TPackOptions options;
  try {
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
    const auto toolDir = platform::RunningExecutablePath().parent_path();
    const pack::TPackDefaults defaults{toolDir / "velarin-runtime", toolDir / std::string(kEngineModuleEntry)};
    const pack::TPackResult result = pack::Package(options, defaults, platform::DecodeLocaleText);
    for (const std::string& skipped : result.Archive.Skipped) std::cerr << "velarin-pack: skipped " << skipped << "\n";
    for (const std::string& warning : result.Archive.Warnings) std::cerr << "velarin-pack: warning: " << warning << "\n";
    std::cout << "Packaged " << result.Archive.Files << " files in " << result.Archive.Folders << " folders ("
              << result.Archive.Bytes << " bytes, archive " << result.ArchiveSize << " bytes) into "
              << result.Output.string() << "\n";
    return 0;
  } catch (const pack::EPackError& error) {
    std::cerr << "velarin-pack: error: " << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "velarin-pack: unexpected error: " << error.what() << "\n";
  }
  return 1;
}
