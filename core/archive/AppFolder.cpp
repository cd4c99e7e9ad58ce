/*
 * Maps archive entry names onto files in the project folder and serves them through IAppFiles.
 * PathOf does all the resolving: a top-level entry name, or a path under the application folder
 * walked one segment at a time with a letter-case fallback, is made canonical and kept only when
 * it still lies inside the project and is the kind (file or folder) the name asks for. FindFile,
 * EntrySize and ExtractToStream each resolve the name again, so every answer reflects the disk as
 * it is now.
 */
#include "core/archive/AppFolder.h"

#include "core/PlatformNames.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

namespace velarin {

namespace {

namespace fs = std::filesystem;

// Only A to Z are lowered, so "Logo.PNG" folds to "logo.png" while bytes of non-ASCII letters stay
// unchanged.
std::string FoldAscii(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Splits at every '/' and keeps empty pieces: "a//b" gives "a", "", "b", and "" gives one empty
// segment, which IsPackedRelativeName then refuses.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// The child of `dir` named `segment`: the exact name, or else the first (in name order) that
// differs from it in ASCII letter case only.
std::optional<fs::path> FindChild(const fs::path& dir, std::string_view segment) {
  std::error_code error;
  fs::path exact = dir / std::string(segment);
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  const std::string folded = FoldAscii(segment);
  std::optional<fs::path> found;
  // An error while opening or advancing the listing ends the scan. Keeping the smallest matching
  // path makes the choice independent of the order the listing returns.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const fs::path& child = it->path();
    if (FoldAscii(child.filename().string()) == folded && (!found || child < *found)) found = child;
  }
  return found;
}

// A name the archive could hold: no empty, "." or ".." segment, nothing hidden and no
// version-control folder (velarin-pack leaves them out). `folder`: the last segment names one.
bool IsPackedRelativeName(const std::vector<std::string_view>& segments, bool folder) {
  constexpr std::array<std::string_view, 4> kVersionControlFolders = {"CVS", "RCS", "SCCS", "_darcs"};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string_view segment = segments[i];
    if (segment.empty() || segment.front() == '.') return false;
    // Every segment but the last is a folder; the last one is a folder only when the name ended
    // with '/'.
    const bool isFolder = folder || i + 1 < segments.size();
    if (isFolder && std::find(kVersionControlFolders.begin(), kVersionControlFolders.end(), segment) !=
                        kVersionControlFolders.end()) {
      return false;
    }
  }
  return true;
}

}  // namespace

TAppFolder::TAppFolder(const fs::path& projectDir, std::string appDirName)
    : FDir(fs::weakly_canonical(projectDir)), FAppDirName(std::move(appDirName)) {}

std::optional<fs::path> TAppFolder::PathOf(std::string_view name) const {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string folded = FoldAscii(name);
  fs::path path;
  for (const std::string_view entry : {kSettingsEntry, kWebViewScriptEntry, kInstallerEntry}) {
    if (folded == entry) path = FDir / std::string(entry);
  }
  bool folder = false;
  if (path.empty()) {
    const std::string prefix = FoldAscii(FAppDirName) + "/";
    // With DirName "App", "app/img/logo.png" matches the folded prefix "app/" and leaves
    // "img/logo.png"; plain "App" without a slash is missing.
    if (FAppDirName.empty() || !folded.starts_with(prefix)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    // "App/" leaves nothing and means the application folder itself; "App/img/" means the folder
    // "img", its slash dropped before splitting.
    folder = rest.empty() || rest.ends_with('/');
    if (folder && !rest.empty()) rest.remove_suffix(1);
    path = FDir / FAppDirName;
    if (!rest.empty()) {
      const std::vector<std::string_view> segments = Segments(rest);
      if (!IsPackedRelativeName(segments, folder)) return std::nullopt;
      for (const std::string_view segment : segments) {
        const auto child = FindChild(path, segment);
        if (!child) return std::nullopt;
        path = *child;
      }
    }
  }

  // Links are followed only while they stay inside the project, as when packing.
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error) return std::nullopt;
  // The real path is inside only when every component of the canonical project path begins it; a
  // link that leads out leaves a mismatch.
  const auto [dirEnd, realAt] = std::mismatch(FDir.begin(), FDir.end(), real.begin(), real.end());
  if (dirEnd != FDir.end()) return std::nullopt;
  if (folder ? !fs::is_directory(real, error) : !fs::is_regular_file(real, error)) return std::nullopt;
  return real;
}

std::int64_t TAppFolder::FindFile(std::string_view name) const {
  const auto path = PathOf(name);
  if (!path) return -1;
  const std::lock_guard lock(FIdsMutex);
  // The size is read before the insert, so new paths get 0, 1, 2 in order of first lookup, and
  // names reaching one real path, say through letter case, share one number.
  const auto [at, added] = FIds.try_emplace(path->string(), static_cast<std::int64_t>(FIds.size()));
  return at->second;
}

std::optional<std::uint64_t> TAppFolder::EntrySize(std::string_view name) const {
  const auto path = PathOf(name);
  // A name ending in '/' stands for a folder, which has no size or bytes.
  if (!path || name.ends_with('/')) return std::nullopt;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(*path, error);
  if (error) return std::nullopt;
  return size;
}

bool TAppFolder::ExtractToStream(std::string_view name, std::string& stream) const {
  const auto path = PathOf(name);
  if (!path || name.ends_with('/')) return false;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return false;
  std::array<char, std::size_t{64} * 1024> buffer;
  // The last partial chunk fails the read yet still has a gcount; the loop ends on a read that
  // returns nothing, and only a bad stream counts as failure.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    stream.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  return !in.bad();
}

}  // namespace velarin
