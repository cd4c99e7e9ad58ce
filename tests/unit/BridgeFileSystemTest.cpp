/*
 * Unit tests for the Linux bridge file system and the file-mask matcher. Each test works in its
 * own temporary folder, made in SetUp and removed in TearDown. Most tests go through
 * BeginReplaceFile. Its replacement object takes Write calls into a hidden temporary file and
 * makes the data visible only on Commit, and the tests check the contents, mode, link handling,
 * leftover files and error texts. Other tests cover existence checks, deletion and bounded reads
 * that must treat links correctly, ForceDirectories, and MatchesFileMask against a table of masks.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/linux/BridgeFileSystem.h"
#include "platform/linux/FileMask.h"

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// Writes the bytes as given, in binary mode so no newline translation happens, to set up files the
// code under test later reads or replaces.
void WriteFile(const fs::path& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// Reads the whole file through stream iterators; a file that cannot be opened gives an empty
// string instead of a failure.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  // A failed stat is reported, but the function still returns, and the zeroed status then reads as
  // mode 0.
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  // Keeps only the permission, setuid, setgid and sticky bits (07777) and drops the file-type
  // bits, so a result compares directly with a value like 0640.
  return status.st_mode & 07777;
}

std::string ErrorText(const char* action, const fs::path& path, int error) {
  // Builds the exact text the platform error must carry, e.g. ("create", "/tmp/r/a", ENOENT)
  // gives: Cannot create file "/tmp/r/a". followed by strerror's text for ENOENT.
  return std::string("Cannot ") + action + " file \"" + path.string() + "\". " + std::strerror(error);
}

// A fresh folder for each test, removed afterwards.
class BridgeFileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the string needs writable storage, which
    // data() gives on a non-const std::string.
    std::string pattern = (fs::temp_directory_path() / "velarin-bridgefs-XXXXXX").string();
    // A null result means no folder was made; ASSERT stops the test before FRoot is used.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
  }
  void TearDown() override {
    // Errors are swallowed so that removing a folder a test left in an odd state never fails the
    // test.
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
  }

  void Replace(const fs::path& path, const std::string& contents) {
    // The full replacement cycle in one step: begin, write every byte, commit.
    const auto replacement = FFileSystem.BeginReplaceFile(path.string());
    replacement->Write(contents);
    replacement->Commit();
  }

  // Every name in the folder, hidden ones (the temporary files) included.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorted so comparisons with an expected vector do not depend on the order the directory lists
    // its entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  // gtest builds a new fixture for each test, so each test gets its own file system object.
  TLinuxBridgeFileSystem FFileSystem;
  fs::path FRoot;
};

TEST_F(BridgeFileSystemTest, ReplacementWritesInPiecesAndCommitsInOneStep) {
  const fs::path path = FRoot / "notes.txt";
  const auto replacement = FFileSystem.BeginReplaceFile(path.string());
  replacement->Write("Hello, ");
  // An empty write must be accepted and must add nothing.
  replacement->Write("");
  // A long piece checks that a large write arrives whole, not cut short.
  replacement->Write(std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(path));  // nothing visible before Commit
  replacement->Commit();
  EXPECT_EQ(ReadFile(path), "Hello, " + std::string(100000, 'x'));
  // Only the target name is left, so the hidden temporary file does not stay behind after Commit.
  EXPECT_EQ(Names(FRoot), std::vector<std::string>{"notes.txt"});

  // Replacing with shorter data must leave no tail of the old, longer contents.
  Replace(path, "shorter");
  EXPECT_EQ(ReadFile(path), "shorter");

  // A relative path is taken from the current folder.
  const fs::path previous = fs::current_path();
  // The current folder is process-wide state, so it is put back right after the call.
  fs::current_path(FRoot);
  Replace("relative.txt", "here");
  fs::current_path(previous);
  EXPECT_EQ(ReadFile(FRoot / "relative.txt"), "here");
}

TEST_F(BridgeFileSystemTest, ExistingFileKeepsItsModeAndNewFileFollowsTheUmask) {
  // With mask 002, a new file gets 0666 & ~002 = 0664, the value checked for fresh.txt; umask
  // returns the old mask, which is restored before the checks.
  const mode_t previousMask = umask(002);
  WriteFile(FRoot / "private.txt", "old");
  // The umask would never produce this mode, so finding 0640 afterwards shows the mode was carried
  // over from the old file.
  fs::permissions(FRoot / "private.txt", fs::perms(0640));
  Replace(FRoot / "private.txt", "new");
  Replace(FRoot / "fresh.txt", "new");
  umask(previousMask);
  EXPECT_EQ(ModeOf(FRoot / "private.txt"), 0640u);
  EXPECT_EQ(ModeOf(FRoot / "fresh.txt"), 0664u);
}

// One link layout. Links are made with their text exactly as given, the write goes to Written, and
// the data must show up at Final; FinalExists says whether Final holds an old file beforehand.
struct TLinkCase {
  std::string Description;
  std::vector<std::pair<std::string, std::string>> Links;  // link: its text
  std::string Written;                                     // the path given
  std::string Final;                                       // where the data must land
  bool FinalExists;
};

TEST_F(BridgeFileSystemTest, LinksStayLinksAndTheirFinalTargetIsReplaced) {
  // In the chain, first points to sub/second, and its text ../third is resolved from sub, so the
  // data lands in folder/third.
  const std::vector<TLinkCase> cases = {
      {"relative link", {{"link.txt", "sub/target.txt"}}, "link.txt", "sub/target.txt", true},
      {"chain, each relative to its own folder",
       {{"first", "sub/second"}, {"sub/second", "../third"}},
       "first",
       "third",
       true},
      {"dangling link", {{"dangling", "sub/created.txt"}}, "dangling", "sub/created.txt", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TLinkCase& c = cases[i];
    SCOPED_TRACE(c.Description);
    // Each case gets its own numbered folder, so the links of one case never meet those of
    // another.
    const fs::path folder = FRoot / std::to_string(i);
    fs::create_directories(folder / "sub");
    if (c.FinalExists) WriteFile(folder / c.Final, "old");
    for (const auto& [link, text] : c.Links) fs::create_symlink(text, folder / link);

    Replace(folder / c.Written, "new");
    EXPECT_EQ(ReadFile(folder / c.Final), "new");
    for (const auto& [link, text] : c.Links) {
      EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
      // The link's text is unchanged, which shows the link itself was not overwritten by a regular
      // file.
      EXPECT_EQ(fs::read_symlink(folder / link), text);
    }
    // A name starting with a dot, in any subfolder, would be a temporary file left behind.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << "left behind: " << entry.path();
    }
  }
}

TEST_F(BridgeFileSystemTest, DroppedWithoutCommitLeavesTheOldFile) {
  WriteFile(FRoot / "keep.txt", "old");
  {
    // The replacement is destroyed at the closing brace without Commit; the old contents and the
    // folder listing must stay as they were, so destruction removes the temporary file.
    const auto replacement = FFileSystem.BeginReplaceFile((FRoot / "keep.txt").string());
    replacement->Write("new");
  }
  EXPECT_EQ(ReadFile(FRoot / "keep.txt"), "old");
  EXPECT_EQ(Names(FRoot), std::vector<std::string>{"keep.txt"});
}

// Setup builds an obstacle under the fresh root; Path is relative to that root, and Error is the
// errno whose text must end the message.
struct TErrorCase {
  std::string Description;
  std::function<void(const fs::path& root)> Setup;
  std::string Path;
  int Error;
};

TEST_F(BridgeFileSystemTest, TemporaryFileThatCannotBeMadeIsReported) {
  // Each path makes creation fail for a different reason: no parent folder, a regular file used as
  // a folder, a link that resolves to itself, and a folder at the target name.
  const std::vector<TErrorCase> cases = {
      {"missing folder", [](const fs::path&) {}, "missing/x.txt", ENOENT},
      {"a file where a folder should be", [](const fs::path& root) { WriteFile(root / "file.txt", ""); },
       "file.txt/x.txt", ENOTDIR},
      {"link to itself", [](const fs::path& root) { fs::create_symlink("loop", root / "loop"); }, "loop", ELOOP},
      {"an existing folder", [](const fs::path& root) { fs::create_directory(root / "folder"); }, "folder", EISDIR},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Description);
    // The root is emptied and made again for each case, so one case's obstacle does not affect the
    // next.
    fs::remove_all(FRoot);
    fs::create_directory(FRoot);
    c.Setup(FRoot);
    // The listing taken here must be unchanged afterwards, so a failed begin leaves no temporary
    // file.
    const std::vector<std::string> before = Names(FRoot);
    try {
      FFileSystem.BeginReplaceFile((FRoot / c.Path).string());
      ADD_FAILURE() << "no error";
    } catch (const EPlatformError& error) {
      // The message names the path as given (root joined with Path), not the path a link resolves
      // to.
      EXPECT_EQ(error.what(), ErrorText("create", FRoot / c.Path, c.Error));
    }
    EXPECT_EQ(Names(FRoot), before);
  }
}

TEST_F(BridgeFileSystemTest, FailedRenameRemovesTheTemporaryFileAndCannotBeRetried) {
  const fs::path path = FRoot / "later";
  const auto replacement = FFileSystem.BeginReplaceFile(path.string());
  replacement->Write("data");
  fs::create_directory(path);  // takes the name before Commit
  const std::string expected = ErrorText("replace", path, EISDIR);
  // After the failed Commit, every later call, Write included, throws the same replace error, so a
  // replacement cannot be retried once its rename has failed.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { replacement->Commit(); }, [&] { replacement->Write("more"); }, [&] { replacement->Commit(); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EPlatformError& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
  // Only the folder that took the name is left, and it is empty, so the temporary file was removed
  // and not moved into it.
  EXPECT_EQ(Names(FRoot), std::vector<std::string>{"later"});
  EXPECT_TRUE(fs::is_empty(path));
}

// Expected answers for one name: FileExists, DirExists, and the result of DeleteFile.
struct TEntryCase {
  std::string Name;
  bool IsFile, IsDir, Deleted;
};

TEST_F(BridgeFileSystemTest, FilesAndFoldersAreToldApartThroughLinks) {
  // Existence follows links to their targets, so link-to-file counts as a file and dangling counts
  // as neither. DeleteFile removes files and links, dangling ones included, but not folders or
  // missing names.
  const std::vector<TEntryCase> cases = {
      {"file", true, false, true},         {"folder", false, true, false},
      {"link-to-file", true, false, true}, {"link-to-folder", false, true, false},
      {"dangling", false, false, true},    {"missing", false, false, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TEntryCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    // Every case gets a fresh copy of all the entries, because DeleteFile changes the folder.
    const fs::path folder = FRoot / std::to_string(i);
    fs::create_directory(folder);
    WriteFile(folder / "file", "x");
    fs::create_directory(folder / "folder");
    fs::create_symlink("file", folder / "link-to-file");
    fs::create_symlink("folder", folder / "link-to-folder");
    fs::create_symlink("nothing", folder / "dangling");
    const std::string path = (folder / c.Name).string();

    EXPECT_EQ(FFileSystem.FileExists(path), c.IsFile);
    EXPECT_EQ(FFileSystem.DirExists(path), c.IsDir);
    EXPECT_EQ(FFileSystem.DeleteFile(path), c.Deleted);
    if (c.Deleted) {
      // symlink_status does not follow links, so this checks that the name itself is gone.
      EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "file") || c.Name == "file");  // a link goes, never its target
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
  }
}

TEST_F(BridgeFileSystemTest, ReadsOnlyRegularFilesUpToTheLimit) {
  // A small limit lets the files sit under, at and over it: 3, 8 and 9 bytes.
  constexpr std::size_t kLimit = 8;
  WriteFile(FRoot / "small", "abc");
  WriteFile(FRoot / "at-limit", "12345678");
  WriteFile(FRoot / "over-limit", "123456789");
  WriteFile(FRoot / "huge", "");
  // resize_file extends the file to 1 GiB of zeros without writing them from here, so a very large
  // size costs little to set up.
  fs::resize_file(FRoot / "huge", std::uintmax_t{1} << 30);
  fs::create_symlink("small", FRoot / "link");
  fs::create_directory(FRoot / "folder");
  // ASSERT, because the fifo case below depends on this pipe existing.
  ASSERT_EQ(mkfifo((FRoot / "fifo").c_str(), 0600), 0);

  struct TCase {
    std::string Path;
    std::optional<std::string> Expected;
  };
  const std::vector<TCase> cases = {
      {(FRoot / "small").string(), "abc"},
      {(FRoot / "at-limit").string(), "12345678"},
      {(FRoot / "link").string(), "abc"},
      {(FRoot / "over-limit").string(), std::nullopt},
      {(FRoot / "huge").string(), std::nullopt},
      {(FRoot / "folder").string(), std::nullopt},
      // A named pipe without a writer must not hold the caller, and a device never ends.
      {(FRoot / "fifo").string(), std::nullopt},
      {"/dev/zero", std::nullopt},
      {(FRoot / "missing").string(), std::nullopt},
  };
  // Each readable case gives its bytes, and each refused case gives nullopt instead of a partial
  // read.
  for (const TCase& c : cases) EXPECT_EQ(FFileSystem.ReadFileBytes(c.Path, kLimit), c.Expected) << c.Path;
}

TEST_F(BridgeFileSystemTest, ForceDirectoriesCreatesEveryMissingFolder) {
  fs::create_directory(FRoot / "a");
  // Below the existing a, two levels (b and c) are missing and must both be made.
  FFileSystem.ForceDirectories((FRoot / "a/b/c").string());
  EXPECT_TRUE(FFileSystem.DirExists((FRoot / "a/b/c").string()));
  FFileSystem.ForceDirectories((FRoot / "a/b/c").string());  // already there: nothing to do
}

struct TMaskCase {
  std::string Mask, Name;
  bool Matches;
};

TEST(FileMaskTest, MasksMatchLikeDesktopDialogs) {
  // Matching ignores case, non-ASCII letters included. A mask may list several patterns split by
  // ';', with optional spaces. '*.*' matches a name with no dot, and '?' stands for exactly one
  // character. An empty mask, or one made only of separators, matches anything, and an empty name
  // does not match *.png.
  const std::vector<TMaskCase> cases = {
      {"*.png", "photo.png", true},
      {"*.png", "A.PNG", true},
      {"*.PNG", "a.png", true},
      {"*.png", "a.png.txt", false},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*.htm; *.html", "index.HTML", true},
      {"*.htm;*.html", "index.xhtml", false},
      {"data?.csv", "data1.csv", true},
      {"data?.csv", "data10.csv", false},
      {"été*", "ÉTÉ 2024.txt", true},
      {"*.txt", "notes.text", false},
      {"", "anything", true},
      {" ; ", "anything", true},
      {"*.png", "", false},
  };
  for (const TMaskCase& c : cases) {
    // The name comes first and the mask second.
    EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Matches) << "mask \"" << c.Mask << "\", name \"" << c.Name << "\"";
  }
}

}  // namespace
}  // namespace velarin::platform
