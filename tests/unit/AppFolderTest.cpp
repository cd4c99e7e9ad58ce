/*
 * Tests TAppFolder, which answers the same name lookups as a packaged archive but reads from a
 * project folder on disk. SetUp builds a fresh temporary project with the two special files, a
 * stray file beside them, and an application folder holding hidden, version-control and linked
 * entries. It also moves one file out of the project and points a link at it, and TearDown removes
 * the whole tree. The tests check which names are found, what they extract, their sizes, how
 * folders are treated, and that reads pick up edits made after construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/archive/AppFolder.h"

namespace velarin {
namespace {

namespace fs = std::filesystem;

class AppFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velarin-appfolder-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the created path afterwards and each
    // test gets its own directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
    FProject = FRoot / "project";
    Write("vlr.ini", "[App]\nDirName=web/app\n");
    Write("vlr-webviewjs", "page script");
    Write("notes.txt", "beside the application folder");
    Write("web/app/index.html", "index");
    Write("web/app/Sub Dir/Data.JSON", "{}");
    Write("web/app/.env", "secret");
    Write("web/app/.git/config", "repository");
    Write("web/app/CVS/Entries", "repository");
    Write("web/app/cvs", "a file of that name");
    Write("outside.txt", "outside");
    // The file is written inside the project, then moved to the root, so the escape.txt link below
    // points outside the project.
    fs::rename(FProject / "outside.txt", FRoot / "outside.txt");
    fs::create_symlink(FRoot / "outside.txt", FProject / "web/app/escape.txt");
    fs::create_symlink(FProject / "notes.txt", FProject / "web/app/notes-link.txt");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  void Write(const std::string& name, const std::string& content) {
    const fs::path path = FProject / name;
    fs::create_directories(path.parent_path());
    // Binary and truncating, so the content is exact and a rewrite fully replaces the old file, as
    // the edit test needs.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }

  fs::path FRoot;
  fs::path FProject;
};

TEST_F(AppFolderTest, AnswersTheNamesThePackagedArchiveWouldHold) {
  const TAppFolder folder(FProject, "web/app");
  struct TCase {
    std::string Name;
    std::string Content;  // empty: not found
  };
  const std::vector<TCase> cases = {
      {"vlr.ini", "[App]\nDirName=web/app\n"},
      {"VLR-WebViewJS", "page script"},
      {"web/app/index.html", "index"},
      {"WEB/APP/INDEX.HTML", "index"},
      {"web/app/sub dir/data.json", "{}"},
      {"web/app/notes-link.txt", "beside the application folder"},  // a link inside the project
      {"notes.txt", ""},                                            // not packed
      {"web/app/.env", ""},                                         // hidden
      {"web/app/.git/config", ""},
      {"web/app/CVS/Entries", ""},  // a version-control folder
      {"web/app/cvs", "a file of that name"},
      {"web/app/escape.txt", ""},  // a link out of the project
      {"web/app/../../notes.txt", ""},
      {"web/app/./index.html", ""},
      {"web/app//index.html", ""},
      {"web/app/missing.html", ""},
      {std::string("web/app/index.html\0x", 20), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string stream;
    EXPECT_EQ(folder.ExtractToStream(c.Name, stream), !c.Content.empty());
    EXPECT_EQ(stream, c.Content);
    EXPECT_EQ(folder.FindFile(c.Name) >= 0, !c.Content.empty());
    // A found file reports its byte length, and anything not found reports no size.
    const auto size = c.Content.empty() ? std::nullopt : std::optional<std::uint64_t>(c.Content.size());
    EXPECT_EQ(folder.EntrySize(c.Name), size);
  }
}

TEST_F(AppFolderTest, FoldersAreFoundButHaveNoContent) {
  const TAppFolder folder(FProject, "web/app");
  EXPECT_GE(folder.FindFile("web/app/"), 0);
  EXPECT_GE(folder.FindFile("web/app/Sub Dir/"), 0);
  // A trailing slash after a file's name does not find the file.
  EXPECT_LT(folder.FindFile("web/app/index.html/"), 0);
  std::string stream;
  EXPECT_FALSE(folder.ExtractToStream("web/app/Sub Dir/", stream));
  EXPECT_EQ(folder.EntrySize("web/app/"), std::nullopt);
}

// A name keeps one number across case variants and edits, while its content is read again after
// the file changes.
TEST_F(AppFolderTest, EveryReadSeesTheFileAsItIsNowUnderOneNumber) {
  const TAppFolder folder(FProject, "web/app");
  const std::int64_t id = folder.FindFile("web/app/index.html");
  EXPECT_EQ(folder.FindFile("Web/App/Index.html"), id);
  EXPECT_NE(folder.FindFile("web/app/sub dir/data.json"), id);
  Write("web/app/index.html", "edited");
  std::string stream;
  EXPECT_TRUE(folder.ExtractToStream("web/app/index.html", stream));
  EXPECT_EQ(stream, "edited");
  EXPECT_EQ(folder.FindFile("web/app/index.html"), id);
}

TEST_F(AppFolderTest, WithoutAnApplicationFolderOnlyTheFilesBesideItAreFound) {
  // With an empty application folder, vlr.ini is still found but notes.txt is not, with or without
  // a leading slash.
  const TAppFolder folder(FProject, "");
  EXPECT_GE(folder.FindFile("vlr.ini"), 0);
  EXPECT_LT(folder.FindFile("/notes.txt"), 0);
  EXPECT_LT(folder.FindFile("notes.txt"), 0);
}

}  // namespace
}  // namespace velarin
