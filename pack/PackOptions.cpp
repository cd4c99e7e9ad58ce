/*
 * Turns velarin-pack's arguments into TPackOptions and holds its usage text. Arguments are read
 * left to right. An option taking a file accepts it either as the next argument or after "=". An
 * argument not starting with "-" is the project folder, and any other argument starting with "-"
 * throws. Whether a project folder was needed is checked only after the last argument.
 */
#include "pack/PackOptions.h"

#include <stdexcept>

namespace velarin::pack {

TPackOptions ParsePackOptions(const std::vector<std::string>& args) {
  TPackOptions options;
  // Tracked apart from ProjectDir, to refuse a second folder and to require one at the end.
  bool haveProject = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like and advances i past it, so "-o --run" makes
    // the output "--run". A missing or empty next argument throws, e.g. "option -o needs a file
    // name".
    auto value = [&](const std::string& option) -> std::filesystem::path {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw std::invalid_argument("option " + option + " needs a file name");
      }
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.ShowHelp = true;
    } else if (arg == "--run") {
      options.Run = true;
    } else if (arg == "--runtime") {
      options.RuntimePath = value(arg);
    } else if (arg.starts_with("--runtime=")) {
      // 10 is the length of "--runtime=", so "--runtime=/x" gives "/x". "--runtime=" alone gives
      // an empty path, which the spaced form refuses.
      options.RuntimePath = arg.substr(10);
    } else if (arg == "--engine") {
      options.EnginePath = value(arg);
    } else if (arg.starts_with("--engine=")) {
      // 9 is the length of "--engine=", as it is for "--output=" below; "--types=" takes 8.
      options.EnginePath = arg.substr(9);
    } else if (arg == "-o" || arg == "--output") {
      options.OutputPath = value(arg);
    } else if (arg.starts_with("--output=")) {
      options.OutputPath = arg.substr(9);
    } else if (arg == "--compress") {
      options.Compress = true;
    } else if (arg == "--list") {
      options.List = true;
    } else if (arg == "--types") {
      options.TypesDir = value(arg);
    } else if (arg.starts_with("--types=")) {
      options.TypesDir = arg.substr(8);
    } else if (arg == "--desktop-entry") {
      options.DesktopEntry = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw std::invalid_argument("unknown option " + arg);
    } else if (haveProject) {
      throw std::invalid_argument("more than one project folder given: " + arg);
    } else {
      options.ProjectDir = arg;
      haveProject = true;
    }
  }
  // Help, or --types alone, needs no project folder. -h does not stop parsing, so a bad argument
  // after it still throws.
  if (!options.ShowHelp && !options.TypesDir && !haveProject) throw std::invalid_argument("no project folder given");
  return options;
}

std::string PackUsage() {
  // Returned as written, a raw string ending in a newline.
  return R"(Usage: velarin-pack [--runtime FILE] [--engine FILE] [-o OUTPUT] PROJECT_DIR
       velarin-pack --run [--runtime FILE] [--engine FILE] [-o OUTPUT] PROJECT_DIR
       velarin-pack --types DIR

Packages a web application as one executable: a copy of the Velarin runtime with the
application's encrypted archive appended to it.

PROJECT_DIR holds:
  vlr.ini         the settings; section [App] must give ID, Name and DirName
  <DirName>/      the application's files; the start page is [App] IndexHtml
                  (default index.html) inside it
  .velarinignore  optional: files of <DirName>/ to leave out, in .gitignore syntax.
                  Hidden files and folders (.git/, .env) are left out unless
                  a "!" rule takes them back in; symbolic links are followed only
                  to targets inside PROJECT_DIR
  vlr-webviewjs   optional: a script added to every page
  velarin-engine-installer.sh
                  optional: the program run as administrator when the web engine
                  is missing (default: a script that installs WebKitGTK with the
                  system's package manager)

Options:
  --compress      store the files deflated: a smaller executable that starts a little
                  later (images, fonts, audio, video and archives stay as they are)
  --list          check the project and list what would be packed, writing nothing
  --types DIR     write vlr.d.ts, the TypeScript declarations of window.vlr, into DIR
                  (with a project folder, before packaging it)
  --desktop-entry also write <ID>.desktop and the icon ([App] Icon) as <ID>.png or
                  <ID>.svg beside the executable, for the desktop's application menu
  --runtime FILE  the runtime executable to copy (default: velarin-runtime beside
                  this tool). It must carry nothing after its executable image.
  --engine FILE   the browser engine module to carry in the archive (default:
                  libvelarin-engine.so beside this tool)
  -o, --output OUTPUT
                  the executable to write (default: the application's Name in the
                  current folder). An existing file is replaced.
  --run           start the application straight from PROJECT_DIR, without packaging
                  it, as the executable OUTPUT would run: the page reloads when a
                  file of the application folder changes, the inspector opens with
                  F12 and the page's console goes to standard error
  -h, --help      show this text

Nothing is written when a check fails; the exit status is then 1 (2 for a malformed
command line).
)";
}

}  // namespace velarin::pack
