#include "platform/linux/FileReplacement.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

namespace velarin::platform {

namespace {

// The kernel's own limit of links followed while resolving one path.
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTempSuffix = ".XXXXXX";

std::string ErrorText(const char* action, const std::string& path, int error) {
  return std::string("Cannot ") + action + " file \"" + path + "\". " + g_strerror(error);
}

std::string FolderOf(const std::string& absolutePath) {
  const std::size_t slash = absolutePath.rfind('/');
  return slash == 0 ? std::string("/") : absolutePath.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// The text of a symbolic link; 0 or an errno value.
int ReadLink(const std::string& path, std::string& text) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      text = std::move(buffer);
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where the data finally belongs: `path` made absolute, then links in its last component
// followed (a relative link from the link's own folder) until something that is no link, or
// nothing, is found. A dangling link gives the path it points to. 0 or an errno value.
int ResolveFinalTarget(const std::string& path, std::string& target) {
  if (path.empty()) return ENOENT;
  if (path.front() == '/') {
    target = path;
  } else {
    const std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
    if (!current) return errno;
    target = JoinPath(current.get(), path);
  }
  for (int hops = 0;; ++hops) {
    struct stat status {};
    // Any failure here (nothing there, a part that is no folder) is reported by the creation.
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    if (hops == kMaxLinkHops) return ELOOP;
    std::string link;
    if (const int error = ReadLink(target, link)) return error;
    target = link.front() == '/' ? link : JoinPath(FolderOf(target), link);
  }
}

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // Kernels before 4.7 do not show it: read it by setting it, and put it back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes the rename itself durable. Best effort: the file is in place by now, and some file
// systems cannot sync a folder.
void SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& path) : FPath(path) {
  if (const int error = ResolveFinalTarget(path, FTargetPath)) Fail("create", error);
  std::string name = FTargetPath.substr(FTargetPath.rfind('/') + 1);
  struct stat status {};
  if (name.empty() || (stat(FTargetPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) Fail("create", EISDIR);
  // Hidden, and within the length limit of a name even when the target's name is at it.
  const std::size_t kept = std::min(name.size(), std::size_t{NAME_MAX} - 1 - kTempSuffix.size());
  std::string tempPath = JoinPath(FolderOf(FTargetPath), "." + name.substr(0, kept) + std::string(kTempSuffix));
  FDescriptor = mkostemp(tempPath.data(), O_CLOEXEC);
  if (FDescriptor < 0) Fail("create", errno);
  FTempPath = std::move(tempPath);
}

TFileReplacement::~TFileReplacement() { Discard(); }

void TFileReplacement::Write(std::string_view data) {
  if (FDescriptor < 0) throw EPlatformError(FFailure);
  while (!data.empty()) {
    const ssize_t written = write(FDescriptor, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TFileReplacement::Commit() {
  if (FDescriptor < 0) throw EPlatformError(FFailure);
  struct stat target {};
  const mode_t mode = stat(FTargetPath.c_str(), &target) == 0 ? target.st_mode & 07777 : 0666 & ~CurrentUmask();
  // Best effort: file systems without permissions (FAT) refuse, and the data matters more.
  fchmod(FDescriptor, mode);
  if (fsync(FDescriptor) != 0) Fail("write", errno);
  if (close(std::exchange(FDescriptor, -1)) != 0 && errno != EINTR) Fail("write", errno);
  if (rename(FTempPath.c_str(), FTargetPath.c_str()) != 0) Fail("replace", errno);
  FTempPath.clear();
  FFailure = ErrorText("write", FPath, EBADF);
  SyncFolder(FolderOf(FTargetPath));
}

void TFileReplacement::Fail(const char* action, int error) {
  FFailure = ErrorText(action, FPath, error);
  Discard();
  throw EPlatformError(FFailure);
}

void TFileReplacement::Discard() noexcept {
  if (FDescriptor >= 0) close(std::exchange(FDescriptor, -1));
  if (!FTempPath.empty()) unlink(FTempPath.c_str());
  FTempPath.clear();
}

}  // namespace velarin::platform
