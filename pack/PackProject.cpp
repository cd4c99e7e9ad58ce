/*
 * Checks an author's project folder and gathers what packing needs into a TPackProject.
 * LoadPackProject reads the settings file through TProjectIni and requires [App] ID, Name and
 * DirName. It resolves the application folder, then the start page and the optional icon, and
 * notes the optional page script and engine installer. Each failed check throws EPackError with a
 * message naming the setting and the settings file, so a project comes back only when every check
 * passed. The start page and icon checks use AppDir and AppDirName, which are set just before
 * them.
 */
#include "pack/PackProject.h"

#include "core/PlatformNames.h"
#include "core/pagehost/StartPage.h"
#include "pack/PackError.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace velarin::pack {

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EPackError("cannot read " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end sets eof and fail, which is normal; only bad marks a read error.
  if (in.bad()) throw EPackError("cannot read " + path.string());
  return bytes;
}

// The folder must stay inside the project: entry names are built from it.
bool IsPlainRelativePath(const std::filesystem::path& path) {
  if (path.empty() || path.is_absolute()) return false;
  for (const auto& part : path) {
    // "." and ".." are refused at any level, so "app/../x" fails as well as "..".
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// The start page may carry a query or fragment; the file the page host finds for it must exist.
// Its name inside the application folder.
std::string CheckStartPage(const std::string& indexHtml, const std::filesystem::path& appDir,
                           const std::string& where) {
  const std::vector<std::string> names = StartPageNames(indexHtml);
  // An empty list is refused, with advice on the form the setting must take.
  if (names.empty()) {
    throw EPackError("[App] IndexHtml \"" + indexHtml + "\"" + where +
                     " cannot name a start page: give a file inside the application folder, with \"/\" between "
                     "folders and no \".\" or \"..\" parts");
  }
  std::error_code ec;
  for (const std::string& name : names) {
    // The first candidate that is a regular file wins; a filesystem error counts as not found.
    if (std::filesystem::is_regular_file(appDir / name, ec)) return name;
  }
  // The message names the last candidate.
  throw EPackError("start page not found: " + (appDir / names.back()).string() + " ([App] IndexHtml" + where + ")");
}

// A file the project may hold; something else of that name is refused.
std::optional<std::filesystem::path> OptionalFile(const std::filesystem::path& path) {
  std::error_code ec;
  // An error while checking reads as absence, the same as no file.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  // E.g. a folder of that name throws.
  if (!std::filesystem::is_regular_file(path, ec)) throw EPackError(path.string() + " is not a file");
  return path;
}

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    // Only the text is lowered, and only its ASCII letters, so the suffix must be given in lower
    // case: "Logo.SVG" ends with ".svg".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// The icon is read by the desktop and by the runtime, which can do nothing but report a bad one.
TProjectIcon CheckIcon(const TPackProject& project, const std::string& icon, const std::string& where) {
  const std::string setting = "[App] Icon \"" + icon + "\"" + where;
  // A "\" is refused too, so only "/" separates levels.
  if (!IsPlainRelativePath(icon) || icon.find('\\') != std::string::npos) {
    throw EPackError(setting + " must name a file inside the application folder, with \"/\" between levels");
  }
  TProjectIcon result{project.AppDirName + "/" + icon, project.AppDir / icon, EndsWithNoCase(icon, ".svg")};
  // E.g. "logo.jpg" throws here.
  if (!result.IsSvg && !EndsWithNoCase(icon, ".png")) throw EPackError(setting + " must be a PNG or SVG file");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(result.File, ec))
    throw EPackError("icon not found: " + result.File.string() + " (" + setting + ")");
  const std::string bytes = ReadWholeFile(result.File);
  // An SVG needs "<svg" anywhere in it; a PNG must start with the 8-byte PNG file signature.
  const bool looksRight =
      result.IsSvg ? bytes.find("<svg") != std::string::npos : bytes.starts_with("\x89PNG\r\n\x1a\n");
  if (!looksRight) {
    throw EPackError("the icon " + result.File.string() + " is not " + (result.IsSvg ? "an SVG" : "a PNG") +
                     " image (" + setting + ")");
  }
  return result;
}

}  // namespace

TPackProject LoadPackProject(const std::filesystem::path& dir, const TTextDecoder& decodeAnsi) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    // Tells a file standing in the folder's place apart from nothing there.
    if (std::filesystem::exists(dir, ec)) throw EPackError(dir.string() + " is a file, not a project folder");
    throw EPackError("project folder not found: " + dir.string());
  }

  TPackProject project;
  project.Dir = dir;
  project.SettingsFile = dir / kSettingsEntry;
  if (!std::filesystem::is_regular_file(project.SettingsFile, ec)) {
    throw EPackError("the project has no settings file " + project.SettingsFile.string());
  }
  const TProjectIni ini = TProjectIni::FromBytes(ReadWholeFile(project.SettingsFile), decodeAnsi);
  const std::string where = " in " + project.SettingsFile.string();
  if (!ini.HasSection("App")) {
    throw EPackError(project.SettingsFile.string() +
                     " has no [App] section; the application's ID, Name and DirName "
                     "belong there");
  }

  for (const char* key : {"ID", "Name", "DirName"}) {
    // Checked through the "" default, so a missing key and an empty value fail alike.
    if (ini.ReadString("App", key, "").empty()) {
      throw EPackError(std::string("[App] ") + key + " is missing or empty" + where +
                       "; the application would not start without it");
    }
  }
  project.AppId = ini.ReadString("App", "ID", "");
  project.AppName = ini.ReadString("App", "Name", "");
  project.AppDirName = ini.ReadString("App", "DirName", "");
  // back() is reached only for a non-empty DirName, which the loop above ensures. A trailing "/"
  // is refused because the name becomes an entry prefix.
  if (!IsPlainRelativePath(project.AppDirName) || project.AppDirName.find('\\') != std::string::npos ||
      project.AppDirName.back() == '/') {
    throw EPackError("[App] DirName \"" + project.AppDirName + "\"" + where +
                     " must name a folder inside the project, with \"/\" between levels");
  }
  project.AppDir = dir / project.AppDirName;
  if (!std::filesystem::is_directory(project.AppDir, ec)) {
    throw EPackError("application folder not found: " + project.AppDir.string() + " ([App] DirName" + where + ")");
  }

  const std::string startPage = CheckStartPage(ini.ReadString("App", "IndexHtml", "index.html"), project.AppDir, where);
  // generic_string joins with "/": DirName "app" and "index.html" give "app/index.html".
  project.StartPage = (std::filesystem::path(project.AppDirName) / startPage).generic_string();
  const std::string icon = ini.ReadString("App", "Icon", "");
  if (!icon.empty()) project.Icon = CheckIcon(project, icon, where);

  // An absent file leaves the field empty; a folder of that name throws.
  project.WebViewScript = OptionalFile(dir / kWebViewScriptEntry);
  project.InstallerScript = OptionalFile(dir / kInstallerEntry);
  return project;
}

}  // namespace velarin::pack
