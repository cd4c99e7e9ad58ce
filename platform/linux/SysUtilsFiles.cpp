#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/SysUtils.h"

// Known folders are resolved from the environment at every call (no cache, unlike GLib's
// g_get_user_special_dir), so a changed environment is seen at once.

namespace velarin {

namespace {

// The variable's value when it names an absolute path; relative values are ignored as
// the XDG base directory rules require.
std::string AbsolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeDirPath() {
  std::string home = AbsolutePathFromEnvironment("HOME");
  if (!home.empty()) return home;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Exactly one trailing "/"; an unavailable (empty) folder gives "/" alone.
std::string AsFolderPath(const std::string& path) { return WithoutTrailingSlashes(path) + '/'; }

// $<variable> when absolute, else the folder below the home folder; empty when neither exists.
std::string XdgBaseDirPath(const char* variable, std::string_view belowHome) {
  std::string path = AbsolutePathFromEnvironment(variable);
  if (!path.empty()) return path;
  const std::string home = HomeDirPath();
  return home.empty() ? std::string() : WithoutTrailingSlashes(home) + std::string(belowHome);
}

std::string ConfigHomeDirPath() { return XdgBaseDirPath("XDG_CONFIG_HOME", "/.config"); }

// The value of one line `XDG_<NAME>_DIR="$HOME/..."` or `XDG_<NAME>_DIR="/..."` of
// user-dirs.dirs, in the form xdg-user-dirs writes; empty when the line is not one of those.
std::string ParseUserDirLine(std::string_view line, std::string_view variable, const std::string& home) {
  const auto skipBlanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skipBlanks();
  if (!line.starts_with(variable)) return {};
  line.remove_prefix(variable.size());
  skipBlanks();
  if (!line.starts_with('=')) return {};
  line.remove_prefix(1);
  skipBlanks();
  if (!line.starts_with('"')) return {};
  line.remove_prefix(1);

  std::string value;
  for (std::size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    return home.empty() ? std::string() : WithoutTrailingSlashes(home) + value.substr(kHome.size());
  }
  return value.starts_with('/') ? value : std::string();
}

// The XDG user folder of that name (DESKTOP, DOCUMENTS) from user-dirs.dirs, else the fallback
// below the home folder that xdg-user-dirs itself uses.
std::string UserDirPath(std::string_view name, std::string_view fallbackBelowHome) {
  const std::string home = HomeDirPath();
  const std::string variable = "XDG_" + std::string(name) + "_DIR";
  std::string path;
  const std::string configHome = ConfigHomeDirPath();
  if (!configHome.empty()) {
    std::ifstream file(configHome + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
      std::string parsed = ParseUserDirLine(line, variable, home);
      if (!parsed.empty()) path = std::move(parsed);  // the last assignment counts, as in the shell
    }
  }
  if (path.empty() && !home.empty()) path = WithoutTrailingSlashes(home) + std::string(fallbackBelowHome);
  return AsFolderPath(path);
}

}  // namespace

bool TSysUtils::DeleteDirectory(const std::string& dirPath) {
  // Without trailing "/" a path naming a symbolic link means the link itself, which is then
  // removed as a link; with one the system would resolve it and empty the folder behind it.
  const std::filesystem::path path = WithoutTrailingSlashes(dirPath);
  // Never the root folder (what an unavailable known folder gives), and never a path ending
  // in "." or "..", whose removal would empty a folder it names only indirectly.
  if (path.empty() || path.filename() == "." || path.filename() == "..") return false;
  std::error_code error;
  const std::uintmax_t removed = std::filesystem::remove_all(path, error);
  return !error && removed > 0;
}

std::string TSysUtils::GetTempDirPath() {
  const std::string path = AbsolutePathFromEnvironment("TMPDIR");
  return AsFolderPath(path.empty() ? "/tmp" : path);
}

std::string TSysUtils::GetUserDesktopDirPath() { return UserDirPath("DESKTOP", "/Desktop"); }

std::string TSysUtils::GetUserDocumentsDirPath() { return UserDirPath("DOCUMENTS", ""); }

std::string TSysUtils::GetUserAppDataDirPath() { return AsFolderPath(ConfigHomeDirPath()); }

std::string TSysUtils::GetLocalAppDataDirPath() {
  return AsFolderPath(XdgBaseDirPath("XDG_DATA_HOME", "/.local/share"));
}

}  // namespace velarin
