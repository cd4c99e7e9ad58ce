#include "pack/DesktopEntry.h"

#include "pack/PackError.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace velarin::pack {

namespace {

namespace fs = std::filesystem;

// A desktop file ID is made of letters, digits, "_", "-" and "."; anything else in the ID
// becomes "_".
std::string DesktopFileId(const std::string& appId) {
  std::string id = appId;
  for (char& c : id) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!allowed) c = '_';
  }
  return id;
}

// A value of type string or localestring: the escapes of the desktop entry format.
std::string EscapeValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  // Readers drop leading spaces that are not escaped.
  if (!escaped.empty() && escaped.front() == ' ') escaped.replace(0, 1, "\\s");
  return escaped;
}

// The program of an Exec key, always quoted: inside the quotes ", `, $ and \ take a backslash,
// a literal % is written %%; then the value as a whole gets the escapes of any string.
std::string ExecProgram(const fs::path& executable) {
  std::string quoted = "\"";
  for (const char c : executable.string()) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return EscapeValue(quoted + "\"");
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  const fs::path temp =
      path.parent_path() / ("." + path.filename().string() + "-" + std::to_string(std::random_device{}()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw EPackError("cannot write " + path.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw EPackError("cannot write " + path.string());
  }
}

}  // namespace

std::string DesktopEntryText(const std::string& appName, const fs::path& executable, const std::string& iconName) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  text += "Name=" + EscapeValue(appName) + "\n";
  text += "Exec=" + ExecProgram(executable) + "\n";
  text += "TryExec=" + EscapeValue(executable.string()) + "\n";
  if (!iconName.empty()) text += "Icon=" + EscapeValue(iconName) + "\n";
  text += "Terminal=false\n";
  // GTK names the window's class after the program's file, which ties the window to the entry.
  text += "StartupWMClass=" + EscapeValue(executable.filename().string()) + "\n";
  return text;
}

TDesktopEntryFiles DesktopEntryFilesFor(const TPackProject& project, const fs::path& executable) {
  const std::string id = DesktopFileId(project.AppId);
  TDesktopEntryFiles files{executable.parent_path() / (id + ".desktop"), std::nullopt};
  if (project.Icon) files.Icon = executable.parent_path() / (id + (project.Icon->IsSvg ? ".svg" : ".png"));
  return files;
}

void WriteDesktopEntry(const TPackProject& project, const fs::path& executable, const TDesktopEntryFiles& files) {
  if (files.Icon) {
    std::ifstream in(project.Icon->File, std::ios::binary);
    if (!in) throw EPackError("cannot read " + project.Icon->File.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EPackError("cannot read " + project.Icon->File.string());
    WriteWhole(*files.Icon, bytes);
  }
  const std::string iconName = files.Icon ? files.Icon->stem().string() : "";
  WriteWhole(files.Entry, DesktopEntryText(project.AppName, executable, iconName));
}

}  // namespace velarin::pack
