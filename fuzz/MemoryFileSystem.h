/*
 * Files are kept as a map from path to contents, and folders as a set of names. Every folder name
 * has its trailing slashes stripped before it is stored or looked up, so "/a/" and "/a" are the
 * same folder. Writing goes through a replacement object that buffers the data and stores it under
 * its path only on Commit.
 */
#pragma once
// A file system that lives in memory, so a fuzzed call that deletes a folder or writes a file
// never reaches the disk. Paths are plain strings; a folder is named without its last "/".

#include "core/bridge/BridgePlatform.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velarin::fuzz {

class TMemoryFileSystem final : public IBridgeFileSystem {
public:
  // Registers the root, which FolderName turns from "/" into the empty name.
  TMemoryFileSystem() { ForceDirectories("/"); }

  bool FileExists(const std::string& path) override { return Files.contains(path); }
  bool DirExists(const std::string& path) override { return Dirs.contains(FolderName(path)); }
  bool DeleteFile(const std::string& path) override { return Files.erase(path) == 1; }
  bool DeleteDirectory(const std::string& path) override {
    const std::string folder = FolderName(path);
    if (!Dirs.contains(folder)) return false;
    const std::string inside = folder + "/";
    // Removal goes by name prefix: deleting "/a" drops "/a/x" and "/a/b/y", and the added slash
    // keeps "/ab" out.
    std::erase_if(Files, [&](const auto& file) { return file.first.starts_with(inside); });
    std::erase_if(Dirs, [&](const std::string& dir) { return dir == folder || dir.starts_with(inside); });
    return true;
  }
  std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSize) override {
    const auto found = Files.find(path);
    // A file larger than maxSize reads as missing, just like an absent one.
    if (found == Files.end() || found->second.size() > maxSize) return std::nullopt;
    return found->second;
  }
  void ForceDirectories(const std::string& path) override {
    // The search starts at index 1, so the leading slash adds no empty entry; "/a/b/c" adds "/a",
    // then "/a/b", then "/a/b/c".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      Dirs.insert(path.substr(0, slash));
    }
    Dirs.insert(FolderName(path));
  }
  std::unique_ptr<IFileReplacement> BeginReplaceFile(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : FolderName(path.substr(0, slash + 1));
    // The parent folder must exist and the path must not name a folder: "/tmp/x" needs "/tmp", and
    // "/x" needs the root "".
    if (!Dirs.contains(parent) || Dirs.contains(FolderName(path))) {
      throw EPlatformError("Cannot create file \"" + path + "\". No such file or directory");
    }
    return std::make_unique<TReplacement>(*this, path);
  }

  std::string TempDirPath() override { return "/tmp/"; }
  std::string UserDocumentsDirPath() override { return "/home/fuzz/Documents/"; }
  std::string UserDesktopDirPath() override { return "/home/fuzz/Desktop/"; }
  std::string UserAppDataDirPath() override { return "/home/fuzz/.config/"; }

  std::map<std::string, std::string> Files;
  std::set<std::string> Dirs;  // "" is the root

private:
  class TReplacement final : public IFileReplacement {
  public:
    TReplacement(TMemoryFileSystem& owner, std::string path) : FOwner(owner), FPath(std::move(path)) {}
    void Write(std::string_view data) override { FData.append(data); }
    // Nothing is visible until Commit, so a replacement dropped without it leaves any old contents
    // as they were.
    void Commit() override { FOwner.Files[FPath] = std::move(FData); }

  private:
    TMemoryFileSystem& FOwner;
    std::string FPath;
    std::string FData;
  };

  static std::string FolderName(std::string path) {
    while (path.ends_with('/')) path.pop_back();
    return path;
  }
};

}  // namespace velarin::fuzz
