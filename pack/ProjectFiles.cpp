/*
 * Gathers the entries of the application folder that go into the archive. CollectProjectFiles adds
 * a folder entry for each level of the application's folder name. TCollector then walks the folder
 * recursively and matches each name against the built-in ignore rules plus the project's ignore
 * file. It refuses links that leave the project or lead back into a folder being walked, and it
 * records files, folders, hidden names left out and non-regular files skipped. The result is
 * sorted by name, checked for names that differ only in ASCII case, and checked to still hold the
 * start page and icon.
 */
#include "pack/ProjectFiles.h"

#include "core/text/Utf8.h"
#include "pack/IgnoreRules.h"
#include "pack/PackError.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

namespace velarin::pack {

namespace {

namespace fs = std::filesystem;

bool IsWithin(const fs::path& path, const fs::path& folder) {
  // Compares whole path components: path lies within folder when every component of folder matches
  // in order. For example, /p/app/x is within /p, but /pa/x is not, and a path equal to folder
  // counts as within. This only holds when both paths are canonical.
  const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return inFolder == folder.end();
}

fs::path Canonical(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec) throw EPackError("cannot read " + path.string() + ": " + ec.message());
  return canonical;
}

TIgnoreRules LoadRules(const fs::path& projectDir) {
  // The project's ignore file is added after the built-in rules; when the file does not exist,
  // only the built-in rules apply.
  TIgnoreRules rules = TIgnoreRules::BuiltIn();
  const fs::path file = projectDir / kIgnoreFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return rules;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EPackError("cannot read " + file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() marks a read failure here, since reaching the end of the file is expected.
  if (in.bad()) throw EPackError("cannot read " + file.string());
  rules.AddFile(text, file.string());
  return rules;
}

// The runtime finds entries without regard to the case of ASCII letters, so of two names that
// differ only there the first in the archive answers for both.
void WarnOfCaseTwins(TProjectFiles& files) {
  // Keyed by the lower-cased name, each value points at the first entry's name. That pointer stays
  // valid because only Warnings grows during the loop, never Entries.
  std::unordered_map<std::string, const std::string*> seen;
  for (const TProjectEntry& entry : files.Entries) {
    std::string folded = entry.Name;
    // Only A to Z are folded, so other bytes, including UTF-8 sequences, stay as they are. For
    // example, with "Logo.png" sorted before "logo.png", the warning is about "logo.png" and names
    // "Logo.png".
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const auto [first, added] = seen.try_emplace(folded, &entry.Name);
    if (!added) {
      files.Warnings.push_back(entry.Name + " differs from " + *first->second +
                               " only in letter case; the application is always given " + *first->second);
    }
  }
}

class TCollector {
public:
  // The rules are loaded and the project folder made canonical once. FFiles refers to the caller's
  // result, which must outlive the collector.
  TCollector(const TPackProject& project, TProjectFiles& files)
      : FRules(LoadRules(project.Dir)), FProjectDir(Canonical(project.Dir)), FFiles(files) {}

  // `folder` is a folder of the application, `prefix` its entry name; `outer` the real folders
  // it lies in, to refuse a link back into one of them.
  void Walk(const fs::path& folder, const std::string& prefix, std::vector<fs::path>& outer) {
    // Pushed here and popped at the end, outer holds the canonical chain of folders from the top
    // down to this one, which Visit uses to detect loops.
    outer.push_back(Canonical(folder));
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) throw EPackError("cannot read the folder " + folder.string() + ": " + ec.message());
    // increment(ec) is used instead of ++, so a failing read raises EPackError rather than
    // filesystem_error.
    for (; it != end; it.increment(ec)) {
      if (ec) throw EPackError("cannot read the folder " + folder.string() + ": " + ec.message());
      Visit(it->path(), prefix + it->path().filename().string(), outer);
    }
    outer.pop_back();
  }

  // A symbolic link to the application folder itself is followed like any other.
  void CheckLink(const fs::path& path) const {
    std::error_code ec;
    // Only links are checked. canonical resolves the whole chain, so a link to a link is judged by
    // where it finally lands.
    if (!fs::is_symlink(path, ec)) return;
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
      throw EPackError(path.string() + " is a symbolic link to " + fs::read_symlink(path, ec).string() +
                       ", which does not exist; remove the link or restore its target");
    }
    if (!IsWithin(target, FProjectDir)) {
      throw EPackError(path.string() + " is a symbolic link to " + target.string() + ", outside the project folder " +
                       FProjectDir.string() +
                       "; only links within the project are followed (copy the file in, "
                       "or leave the link out in " +
                       kIgnoreFileName + ")");
    }
  }

private:
  void Visit(const fs::path& path, const std::string& name, std::vector<fs::path>& outer) {
    // Pages address files by UTF-8 names; another encoding would make a name nothing can ask for.
    if (Utf8Sanitize(name) != name) {
      throw EPackError("the name of " + Utf8Sanitize(path.string()) +
                       " is not UTF-8 text, so no page could load it; rename it");
    }
    std::error_code ec;
    // An error here leaves isFolder false, and the entry then falls through to the regular-file
    // test.
    const bool isFolder = fs::is_directory(path, ec);  // a link counts as what it leads to
    // Ignore rules are applied before CheckLink, so a left-out link is never resolved and cannot
    // fail the run. A matching negated rule lets the entry through.
    if (const TIgnoreRule* rule = FRules.Match(name, isFolder); rule != nullptr && !rule->Negated) {
      // Only names left out by the built-in rules are listed; names left out by the project's own
      // rules are not reported.
      if (rule->Source == TIgnoreRule::TSource::BuiltIn) FFiles.HiddenLeftOut.push_back(name + (isFolder ? "/" : ""));
      return;
    }
    CheckLink(path);
    if (isFolder) {
      // A folder whose canonical path is already on the chain, such as a link app/loop pointing to
      // app, would make Walk recurse forever, so it is refused.
      if (std::find(outer.begin(), outer.end(), Canonical(path)) != outer.end()) {
        throw EPackError(path.string() + " is a symbolic link to a folder that holds it; packing it would never end");
      }
      FFiles.Entries.push_back({name + "/", path, true});
      Walk(path, name + "/", outer);
    } else if (fs::is_regular_file(path, ec)) {
      FFiles.Entries.push_back({name, path, false});
    } else {
      // Anything that is neither a folder nor a regular file, such as a FIFO or a device, is
      // reported and left out.
      FFiles.Skipped.push_back(path.string() + " (not a regular file)");
    }
  }

  TIgnoreRules FRules;
  fs::path FProjectDir;
  TProjectFiles& FFiles;
};

// A file the runtime needs must not be left out by the rules.
void RequirePacked(const TProjectFiles& files, const std::string& name, const std::string& what) {
  // The name must match exactly, including letter case.
  const bool packed = std::any_of(files.Entries.begin(), files.Entries.end(),
                                  [&](const TProjectEntry& entry) { return entry.Name == name; });
  if (!packed) {
    throw EPackError(what + " " + name + " is left out by the ignore rules (hidden, or named in " + kIgnoreFileName +
                     "); take it back in with a \"!\" rule");
  }
}

}  // namespace

TProjectFiles CollectProjectFiles(const TPackProject& project) {
  TProjectFiles files;
  TCollector collector(project, files);
  // Every level of DirName gets its folder entry.
  std::string prefix;
  fs::path level = project.Dir;
  // A name with several levels, such as "web/app", gives the entries "web/" and "web/app/" and
  // leaves the prefix ending in "/" for Walk. Each level is link-checked, but ignore rules are not
  // applied to these levels.
  for (const auto& part : fs::path(project.AppDirName)) {
    prefix += part.string() + "/";
    level /= part;
    collector.CheckLink(level);
    files.Entries.push_back({prefix, level, true});
  }
  std::vector<fs::path> outer;
  collector.Walk(project.AppDir, prefix, outer);
  // Byte order makes the archive independent of the order in which the file system lists entries.
  // A folder "x/" sorts before its contents, because its name is a prefix of theirs.
  std::sort(files.Entries.begin(), files.Entries.end(),
            [](const TProjectEntry& a, const TProjectEntry& b) { return a.Name < b.Name; });
  std::sort(files.HiddenLeftOut.begin(), files.HiddenLeftOut.end());
  // This runs after sorting, so the first name in byte order is the one the warning says the
  // application is given.
  WarnOfCaseTwins(files);

  // An empty start page skips the check.
  if (!project.StartPage.empty()) RequirePacked(files, project.StartPage, "the start page");
  if (project.Icon) RequirePacked(files, project.Icon->Entry, "the icon");
  return files;
}

}  // namespace velarin::pack
