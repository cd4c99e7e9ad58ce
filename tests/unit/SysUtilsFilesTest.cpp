/*
 * Tests how TSysUtils resolves per-user folders from the XDG environment variables, HOME, the
 * password entry and the user-dirs.dirs file, and how DeleteDirectory removes files, trees and
 * symbolic links. TEnvironmentGuard changes variables for one case and restores them afterwards.
 * The fixture gives every test its own temporary folder, and table cases write "<root>" for that
 * folder, which ReplaceRoot fills in before setting or comparing. Every folder result is expected
 * to end in exactly one slash.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

namespace velarin {
namespace {

namespace fs = std::filesystem;

// Sets or removes environment variables and puts the earlier values back when destroyed.
class TEnvironmentGuard {
public:
  TEnvironmentGuard() = default;
  TEnvironmentGuard(const TEnvironmentGuard&) = delete;
  TEnvironmentGuard& operator=(const TEnvironmentGuard&) = delete;
  ~TEnvironmentGuard() {
    // Restoring in reverse lets a variable set twice end at its first saved value: HOME set to the
    // test home and then overridden by a case returns to the original value.
    for (auto saved = FSaved.rbegin(); saved != FSaved.rend(); ++saved) Apply(saved->first, saved->second);
  }

  void Set(const std::string& name, const std::optional<std::string>& value) {
    // The value is copied into FSaved before Apply, since setenv may invalidate the pointer getenv
    // returned.
    const char* current = std::getenv(name.c_str());
    FSaved.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    Apply(name, value);
  }

private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// A fresh folder for each test, removed afterwards.
class SysUtilsFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces XXXXXX in place, so the pattern string becomes the created folder's path; a
    // failed ASSERT in SetUp stops the test before it runs.
    std::string pattern = (fs::temp_directory_path() / "velarin-sysutils-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
  }

  static void WriteFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any read.
    std::ofstream(path) << contents;
  }

  fs::path FRoot;
};

struct TKnownFolderCase {
  std::string Description;
  // Applied after the default HOME and XDG_CONFIG_HOME; a nullopt value unsets the variable.
  std::vector<std::pair<std::string, std::optional<std::string>>> Environment;  // "<root>" is the test folder
  std::optional<std::string> UserDirs;  // contents of $XDG_CONFIG_HOME/user-dirs.dirs
  std::function<std::string()> Read;
  std::string Expected;  // "<root>" is the test folder
};

std::string ReplaceRoot(std::string text, const std::string& root) {
  // The search resumes after the inserted text, so a root that itself contained "<root>" could not
  // loop forever; 6 is the length of "<root>".
  for (std::size_t at = text.find("<root>"); at != std::string::npos; at = text.find("<root>", at + root.size()))
    text.replace(at, 6, root);
  return text;
}

TEST_F(SysUtilsFilesTest, ResolvesKnownFoldersFromTheEnvironment) {
  // Pointers to static member functions convert to std::function<std::string()> for the Read
  // field.
  const auto local = &TSysUtils::GetLocalAppDataDirPath;
  const auto roaming = &TSysUtils::GetUserAppDataDirPath;
  const auto temp = &TSysUtils::GetTempDirPath;
  const auto desktop = &TSysUtils::GetUserDesktopDirPath;
  const auto documents = &TSysUtils::GetUserDocumentsDirPath;
  const std::optional<std::string> unset;
  const std::vector<TKnownFolderCase> cases = {
      {"data home", {{"XDG_DATA_HOME", "/data/home"}}, {}, local, "/data/home/"},
      {"data home with slashes", {{"XDG_DATA_HOME", "/data/home//"}}, {}, local, "/data/home/"},
      {"relative data home is ignored", {{"XDG_DATA_HOME", "data"}}, {}, local, "<root>/home/.local/share/"},
      {"empty data home is ignored", {{"XDG_DATA_HOME", ""}}, {}, local, "<root>/home/.local/share/"},
      {"no data home", {{"XDG_DATA_HOME", unset}}, {}, local, "<root>/home/.local/share/"},
      {"home with trailing slash",
       {{"XDG_DATA_HOME", unset}, {"HOME", "<root>/home/"}},
       {},
       local,
       "<root>/home/.local/share/"},
      {"root as home", {{"XDG_DATA_HOME", unset}, {"HOME", "/"}}, {}, local, "/.local/share/"},
      {"config home", {{"XDG_CONFIG_HOME", "/config/home/"}}, {}, roaming, "/config/home/"},
      {"relative config home is ignored", {{"XDG_CONFIG_HOME", "cfg"}}, {}, roaming, "<root>/home/.config/"},
      {"no config home", {{"XDG_CONFIG_HOME", unset}}, {}, roaming, "<root>/home/.config/"},
      {"temp folder", {{"TMPDIR", "/var/tmp/x"}}, {}, temp, "/var/tmp/x/"},
      {"temp folder with slash", {{"TMPDIR", "/var/tmp/x/"}}, {}, temp, "/var/tmp/x/"},
      {"no temp variable", {{"TMPDIR", unset}}, {}, temp, "/tmp/"},
      {"relative temp variable is ignored", {{"TMPDIR", "tmp"}}, {}, temp, "/tmp/"},
      {"root as temp folder", {{"TMPDIR", "/"}}, {}, temp, "/"},
      {"desktop below home", {}, "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", desktop, "<root>/home/Schreibtisch/"},
      {"absolute desktop", {}, "XDG_DESKTOP_DIR=\"/srv/desk/\"\n", desktop, "/srv/desk/"},
      {"documents among other lines",
       {},
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_DOCUMENTS_DIR = \"$HOME/Docs\"\n",
       documents,
       "<root>/home/Docs/"},
      {"escaped characters",
       {},
       "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\\\"\n",
       documents,
       "<root>/home/My \"Docs\\/"},
      {"the last line counts",
       {},
       "XDG_DESKTOP_DIR=\"$HOME/One\"\nXDG_DESKTOP_DIR=\"$HOME/Two\"\n",
       desktop,
       "<root>/home/Two/"},
      {"desktop disabled as home", {}, "XDG_DESKTOP_DIR=\"$HOME/\"\n", desktop, "<root>/home/"},
      {"commented line is ignored", {}, "#XDG_DESKTOP_DIR=\"/srv/desk\"\n", desktop, "<root>/home/Desktop/"},
      {"relative value is ignored", {}, "XDG_DESKTOP_DIR=\"Desk\"\n", desktop, "<root>/home/Desktop/"},
      {"other variable than $HOME is ignored",
       {},
       "XDG_DESKTOP_DIR=\"$HOMEDIR/Desk\"\n",
       desktop,
       "<root>/home/Desktop/"},
      {"no user-dirs file: desktop", {}, {}, desktop, "<root>/home/Desktop/"},
      {"no user-dirs file: documents are the home", {}, {}, documents, "<root>/home/"},
      {"user-dirs file only in the config home",
       {{"XDG_CONFIG_HOME", "<root>/elsewhere"}},
       "XDG_DESKTOP_DIR=\"/srv/desk\"\n",
       desktop,
       "<root>/home/Desktop/"},
  };
  const std::string root = FRoot.string();
  for (const TKnownFolderCase& test : cases) {
    SCOPED_TRACE(test.Description);
    // A new guard per case restores the environment before the next case sets its own.
    TEnvironmentGuard environment;
    // The home folder is never created, so these lookups work on names alone; XDG_CONFIG_HOME
    // points at the folder where user-dirs.dirs is written.
    environment.Set("HOME", root + "/home");
    environment.Set("XDG_CONFIG_HOME", root + "/config");
    for (const auto& [name, value] : test.Environment)
      environment.Set(name, value ? std::optional<std::string>(ReplaceRoot(*value, root)) : std::nullopt);
    // Removing the folder first keeps one case's user-dirs.dirs from leaking into the next.
    fs::remove_all(FRoot / "config");
    if (test.UserDirs) WriteFile(FRoot / "config" / "user-dirs.dirs", *test.UserDirs);
    EXPECT_EQ(test.Read(), ReplaceRoot(test.Expected, root));
  }
}

TEST_F(SysUtilsFilesTest, WithoutHomeVariableUsesThePasswordEntry) {
  const passwd* user = getpwuid(getuid());
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') GTEST_SKIP() << "no home in passwd";
  std::string home = user->pw_dir;
  while (!home.empty() && home.back() == '/') home.pop_back();
  TEnvironmentGuard environment;
  environment.Set("HOME", std::nullopt);
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(TSysUtils::GetUserAppDataDirPath(), home + "/.config/");
}

TEST_F(SysUtilsFilesTest, DeleteDirectoryRemovesEverything) {
  const fs::path tree = FRoot / "tree";
  WriteFile(tree / "a.txt", "a");
  WriteFile(tree / "sub" / "deeper" / "b.txt", "b");
  fs::create_directories(tree / "empty");
  // The dangling link has no target, so it can only be removed as a link itself.
  fs::create_symlink("missing-target", tree / "dangling");

  EXPECT_TRUE(TSysUtils::DeleteDirectory(tree.string()));
  // symlink_status does not follow links, so this also fails while any link named tree remains.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_FALSE(TSysUtils::DeleteDirectory(tree.string()));  // nothing left to delete
}

TEST_F(SysUtilsFilesTest, DeleteDirectoryAcceptsTrailingSlashAndFiles) {
  WriteFile(FRoot / "tree" / "a.txt", "a");
  EXPECT_TRUE(TSysUtils::DeleteDirectory((FRoot / "tree").string() + "/"));
  EXPECT_FALSE(fs::exists(FRoot / "tree"));

  WriteFile(FRoot / "file.txt", "x");
  EXPECT_TRUE(TSysUtils::DeleteDirectory((FRoot / "file.txt").string()));
  EXPECT_FALSE(fs::exists(FRoot / "file.txt"));
}

TEST_F(SysUtilsFilesTest, DeleteDirectoryNeverFollowsSymbolicLinks) {
  const fs::path outside = FRoot / "outside";
  WriteFile(outside / "keep.txt", "keep");

  // A link inside the folder goes with the folder; what it points to stays.
  const fs::path tree = FRoot / "tree";
  WriteFile(tree / "a.txt", "a");
  fs::create_directory_symlink(outside, tree / "link-to-outside");
  fs::create_symlink(outside / "keep.txt", tree / "link-to-file");
  EXPECT_TRUE(TSysUtils::DeleteDirectory(tree.string()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));

  // A path that is itself a link, with or without trailing slash, removes only the link.
  for (const std::string suffix : {"", "/", "//"}) {
    SCOPED_TRACE("suffix \"" + suffix + "\"");
    const fs::path link = FRoot / "link";
    fs::create_directory_symlink(outside, link);
    EXPECT_TRUE(TSysUtils::DeleteDirectory(link.string() + suffix));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  }
}

TEST_F(SysUtilsFilesTest, DeleteDirectoryRefusesPathsNamingAFolderIndirectly) {
  WriteFile(FRoot / "tree" / "sub" / "keep.txt", "keep");
  // Each path either is empty or reaches a folder through "." or "..", and each is refused while
  // keep.txt survives; a missing path fails as well.
  for (const std::string& path : {std::string(), (FRoot / "tree" / "sub").string() + "/..",
                                  (FRoot / "tree" / "sub").string() + "/../", (FRoot / "tree").string() + "/."}) {
    SCOPED_TRACE("path \"" + path + "\"");
    EXPECT_FALSE(TSysUtils::DeleteDirectory(path));
    EXPECT_TRUE(fs::exists(FRoot / "tree" / "sub" / "keep.txt"));
  }
  EXPECT_FALSE(TSysUtils::DeleteDirectory((FRoot / "missing").string()));
}

}  // namespace
}  // namespace velarin
