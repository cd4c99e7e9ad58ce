/*
 * Tests the file and folder calls and the two file dialogs against the fixture's real temporary
 * folder. Relative paths resolve against Module.AppDirPath and absolute ones are used as they are.
 * Calls answer true or false for their outcome, and fail with error text when an argument is
 * missing or the platform throws.
 */
#include "BridgeFakes.h"

namespace velarin::bridgetest {
namespace {

using BridgeFileCalls = TBridgeTest;

// The relative "elsewhere.txt" resolves inside AppDirPath, where it does not exist. File and
// folder checks each reject the other kind.
TEST_F(BridgeFileCalls, RelativePathsLieBehindTheExecutableFolderAndAbsoluteOnesStayAsTheyAre) {
  WriteFileBytes(Module.AppDirPath + "data/a.txt", "x");
  WriteFileBytes(Files.Root + "/elsewhere.txt", "x");
  EXPECT_EQ(Result(40006), Module.AppDirPath);
  EXPECT_EQ(Result(30001, {{"filePath", "data/a.txt"}}), true);
  EXPECT_EQ(Result(30001, {{"filePath", "elsewhere.txt"}}), false);
  EXPECT_EQ(Result(30001, {{"filePath", Files.Root + "/elsewhere.txt"}}), true);
  EXPECT_EQ(Result(30001, {{"filePath", "data"}}), false);  // a folder is not a file
  EXPECT_EQ(Result(40001, {{"dirPath", "data"}}), true);
  EXPECT_EQ(Result(40001, {{"dirPath", "data/a.txt"}}), false);
  EXPECT_EQ(Result(40001, {{"dirPath", Files.Root}}), true);
}

// A missing or empty path, or a null one, fails with that call's text whatever the other arguments
// are. A path of the wrong type is a bridge error instead: a stderr line and no reply.
TEST_F(BridgeFileCalls, RequiredPathsMissingOrEmptyAreFailures) {
  const std::pair<int, const char*> cases[] = {
      {30001, "Missing filePath"}, {30002, "Missing filePath"}, {30003, "Missing filePath"},
      {90001, "Missing filePath"}, {40001, "Missing dirPath"},  {40002, "Missing dirPath"},
  };
  for (const auto& [id, text] : cases) {
    EXPECT_EQ(Failure(id), text) << id;
    EXPECT_EQ(Failure(id, {{"filePath", ""}, {"dirPath", nullptr}, {"contents", "aGk="}}), text) << id;
  }
  Browser.Posted.clear();
  testing::internal::CaptureStderr();
  Call(30001, {{"filePath", json::array({"a"})}});  // wrong type: no reply
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Browser.Posted.empty());
}

// Deleting a second time answers false. 40002 removes a folder together with its contents.
TEST_F(BridgeFileCalls, DeletionsAnswerWhetherSomethingWasDeleted) {
  WriteFileBytes(Module.AppDirPath + "old/a.txt", "x");
  EXPECT_EQ(Result(30002, {{"filePath", "old/a.txt"}}), true);
  EXPECT_EQ(Result(30002, {{"filePath", "old/a.txt"}}), false);
  EXPECT_EQ(Result(40002, {{"dirPath", "old"}}), true);
  EXPECT_FALSE(fs::exists(Module.AppDirPath + "old"));
  EXPECT_EQ(Result(40002, {{"dirPath", "old"}}), false);
}

TEST_F(BridgeFileCalls, FolderGettersGiveTheFileSystemFolders) {
  EXPECT_EQ(Result(40003), Files.TempDirPath());
  EXPECT_EQ(Result(40004), Files.UserDocumentsDirPath());
  EXPECT_EQ(Result(40005), Files.UserDesktopDirPath());
  EXPECT_EQ(Result(40007), Files.UserAppDataDirPath());
}

// The file gets a UTF-8 byte order mark, \n becomes \r\n, and a final \r\n is added. Missing
// contents write only the mark, and the number 12 is written as its text.
TEST_F(BridgeFileCalls, WriteTextFileCreatesFoldersAndReplacesTheFile) {
  const std::string path = Module.AppDirPath + "notes/day/a.txt";
  EXPECT_EQ(Result(30003, {{"filePath", "notes/day/a.txt"}, {"contents", "a\nb"}}), true);
  EXPECT_EQ(ReadFileBytes(path),
            "\xEF\xBB\xBF"
            "a\r\nb\r\n");
  EXPECT_EQ(Result(30003, {{"filePath", path}}), true);
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF");
  EXPECT_EQ(Result(30003, {{"filePath", path}, {"contents", 12}}), true);
  EXPECT_EQ(ReadFileBytes(path),
            "\xEF\xBB\xBF"
            "12\r\n");
}

// A folder at the target makes BeginReplaceFile throw. Its text becomes the failure result for
// both writers, and the folder stays.
TEST_F(BridgeFileCalls, WriteFailuresAnswerTheErrorTextAndChangeNothing) {
  fs::create_directories(Module.AppDirPath + "taken");
  const std::string expected = "Cannot create file \"" + Module.AppDirPath + "taken\". No such file or directory";
  EXPECT_EQ(Failure(30003, {{"filePath", "taken"}, {"contents", "x"}}), expected);
  EXPECT_EQ(Failure(90001, {{"filePath", "taken"}, {"contents", "aGk="}}), expected);
  EXPECT_TRUE(fs::is_directory(Module.AppDirPath + "taken"));
}

// "aGk=" decodes to "hi". "aGk" without padding still answers true and leaves an existing but
// empty file.
TEST_F(BridgeFileCalls, Base64DecodeToFileWritesTheDecodedBytes) {
  const std::string path = Module.AppDirPath + "out/b.bin";
  EXPECT_EQ(Result(90001, {{"filePath", "out/b.bin"}, {"contents", "aGk="}}), true);
  EXPECT_EQ(ReadFileBytes(path), "hi");
  EXPECT_EQ(Result(90001, {{"filePath", "out/b.bin"}, {"contents", "aGk"}}), true);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ReadFileBytes(path), "");

  // Larger than one written piece.
  std::string text;
  // 500000 four-character groups decode to three bytes each, 1500000 bytes in all.
  for (int i = 0; i < 500000; ++i) text += "aGVs";
  EXPECT_EQ(Result(90001, {{"filePath", "out/b.bin"}, {"contents", text}}), true);
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 1500000u);
  EXPECT_EQ(bytes.find_first_not_of("hel"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "helhel");
}

// sourceFile is looked up under the archive's app folder without regard to case, so "/DATA/A.txt"
// finds app/data/a.txt. An existing target is replaced.
TEST_F(BridgeFileCalls, ExtractFileCopiesTheEntryUnderTheApplicationFolder) {
  const std::string target = Files.Root + "/logo.png";
  EXPECT_EQ(Result(30004, {{"sourceFile", "/logo.png"}, {"targetFile", target}}), true);
  EXPECT_EQ(ReadFileBytes(target), std::string("\x89PNG\0\x01", 6));
  WriteFileBytes(target, "old");
  EXPECT_EQ(Result(30004, {{"sourceFile", "/DATA/A.txt"}, {"targetFile", target}}), true);
  EXPECT_EQ(ReadFileBytes(target), "alpha");
}

// The entry is looked up before the target is touched, and a sourceFile without a leading "/" is
// not found. Missing arguments and an unreachable target folder each fail with their own text.
TEST_F(BridgeFileCalls, ExtractFileFailuresLeaveTheTargetAlone) {
  const std::string existing = Files.Root + "/keep.txt";
  const std::string absent = Files.Root + "/none.txt";
  WriteFileBytes(existing, "keep");
  EXPECT_EQ(Failure(30004, {{"sourceFile", "/missing.txt"}, {"targetFile", existing}}), "File not found");
  EXPECT_EQ(Failure(30004, {{"sourceFile", "data/a.txt"}, {"targetFile", absent}}), "File not found");  // no "/" added
  EXPECT_EQ(ReadFileBytes(existing), "keep");
  EXPECT_FALSE(fs::exists(absent));

  EXPECT_EQ(Failure(30004, {{"targetFile", absent}}), "Missing sourceFile");
  EXPECT_EQ(Failure(30004, {{"sourceFile", "/logo.png"}, {"targetFile", ""}}), "Missing targetFile");
  const std::string unreachable = Files.Root + "/no/such/folder.png";
  EXPECT_EQ(Failure(30004, {{"sourceFile", "/logo.png"}, {"targetFile", unreachable}}),
            "Cannot create file \"" + unreachable + "\". No such file or directory");
  EXPECT_FALSE(fs::exists(absent));
}

// fileTypes holds name|pattern items separated by ';', and the default titles are "Open file" and
// "Save file". In the save case, an item with two bars and the empty item are dropped, while "|"
// alone gives an empty pair. OverwritePrompt is set only by a JSON true, so the text "true" leaves
// it off.
TEST_F(BridgeFileCalls, DialogsGetTheirOptionsAndCancellingAnswersEmptyText) {
  OpenDialog->Answers = {"/home/ann/a.png"};
  EXPECT_EQ(Result(20001, {{"fileName", "/home/ann/start.png"}, {"fileTypes", "Images|*.png;All|*.*"}}),
            "/home/ann/a.png");
  ASSERT_EQ(OpenDialog->Shown.size(), 1u);
  EXPECT_EQ(OpenDialog->Shown[0].FileName, "/home/ann/start.png");
  EXPECT_EQ(OpenDialog->Shown[0].Title, "Open file");
  EXPECT_EQ(OpenDialog->Shown[0].FileTypes, (std::vector<TFileTypeItem>{{"Images", "*.png"}, {"All", "*.*"}}));
  EXPECT_FALSE(OpenDialog->Shown[0].OverwritePrompt);

  const json saveArgs = {{"title", "Export"}, {"fileTypes", "Images|*.png|x;;Text|*.txt;|"}, {"overwritePrompt", true}};
  // The save dialog has no answers, so it reports a cancel as empty text.
  EXPECT_EQ(Result(20002, saveArgs), "");
  ASSERT_EQ(SaveDialog->Shown.size(), 1u);
  EXPECT_EQ(SaveDialog->Shown[0].Title, "Export");
  EXPECT_EQ(SaveDialog->Shown[0].FileTypes, (std::vector<TFileTypeItem>{{"Text", "*.txt"}, {"", ""}}));
  EXPECT_TRUE(SaveDialog->Shown[0].OverwritePrompt);

  EXPECT_EQ(Result(20002, {{"overwritePrompt", "true"}}), "");
  EXPECT_EQ(SaveDialog->Shown[1].Title, "Save file");
  EXPECT_FALSE(SaveDialog->Shown[1].OverwritePrompt);
}

}  // namespace
}  // namespace velarin::bridgetest
