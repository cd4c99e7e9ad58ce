/*
 * Provides TBridgeTest, the fixture each bridge test derives from. It builds a
 * TBrowserExternalModule over the fakes, a real temporary-folder file system and an in-memory
 * archive, and offers Post, Call, Result and Failure to send a message and read the single reply
 * from Browser.Posted. Members are constructed in declaration order, so every service exists
 * before Module. OpenDialog and SaveDialog are first set to nullptr and then filled by MakeDialog
 * while Module is being constructed; declared after Module, their initializers would reset them to
 * nullptr.
 */
#pragma once
// The bridge's fakes wired to a module for the unit tests: the in-memory fakes of
// tests/support, a file system in a temporary folder whose replacements stay in memory until
// Commit renames them into place, and an application archive built in memory.

#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"
#include "core/bridge/BrowserExternalModule.h"
#include "tests/support/BridgeServiceFakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velarin::bridgetest {

namespace fs = std::filesystem;

// Writes are only buffered. Commit writes target.part and renames it over the target, so the
// target changes only on Commit, and a replacement that is never committed leaves it untouched.
class TMemoryReplacement final : public IFileReplacement {
public:
  explicit TMemoryReplacement(fs::path target) : FTarget(std::move(target)) {}
  void Write(std::string_view data) override { FData.append(data); }
  void Commit() override {
    fs::path temporary = FTarget;
    temporary += ".part";
    // The temporary stream is flushed and closed at the end of this statement, before the rename.
    std::ofstream(temporary, std::ios::binary) << FData;
    fs::rename(temporary, FTarget);
  }

private:
  fs::path FTarget;
  std::string FData;
};

class TTempFileSystem final : public IBridgeFileSystem {
public:
  TTempFileSystem() {
    // Each fixture gets its own folder, named with a random number, and the destructor removes it
    // with everything inside.
    Root = (fs::temp_directory_path() / ("velarin-bridge-" + std::to_string(std::random_device()()))).string();
    fs::create_directories(Root);
  }
  ~TTempFileSystem() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  bool FileExists(const std::string& path) override { return fs::is_regular_file(path); }
  bool DirExists(const std::string& path) override { return fs::is_directory(path); }
  bool DeleteFile(const std::string& path) override {
    std::error_code error;
    // Folders are refused, and fs::remove reports false when nothing existed, so deleting twice
    // answers false the second time.
    return !fs::is_directory(path) && fs::remove(path, error);
  }
  bool DeleteDirectory(const std::string& path) override {
    std::error_code error;
    // remove_all returns uintmax_t(-1) on error; an error is also swallowed into the error code
    // rather than thrown.
    return fs::is_directory(path) && fs::remove_all(path, error) != static_cast<std::uintmax_t>(-1);
  }
  std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSize) override {
    // A file larger than maxSize is reported the same way as a missing one.
    if (!fs::is_regular_file(path) || fs::file_size(path) > maxSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ForceDirectories(const std::string& path) override {
    std::error_code ignored;
    fs::create_directories(path, ignored);
  }
  // A missing parent folder, or a folder already at the path, throws with the exact text the file
  // tests expect as failure results.
  std::unique_ptr<IFileReplacement> BeginReplaceFile(const std::string& path) override {
    if (!fs::is_directory(fs::path(path).parent_path()) || fs::is_directory(path)) {
      throw EPlatformError("Cannot create file \"" + path + "\". No such file or directory");
    }
    return std::make_unique<TMemoryReplacement>(path);
  }

  // These folders lie inside Root and end with a slash; none of them is created here.
  std::string TempDirPath() override { return Root + "/tmp/"; }
  std::string UserDocumentsDirPath() override { return Root + "/Documents/"; }
  std::string UserDesktopDirPath() override { return Root + "/Desktop/"; }
  std::string UserAppDataDirPath() override { return Root + "/.config/"; }

  std::string Root;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An application archive held in memory with the files given as name and contents.
struct TTestArchive {
  explicit TTestArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    std::ostringstream out;
    TZipWriter writer(out, kArchivePassword);
    for (const auto& [name, data] : files) {
      std::istringstream in(data);
      // Every entry gets the same constant as its time argument.
      writer.AddFile(name, in, 0x5CCF6000);
    }
    writer.Finish();
    Bytes = out.str();
    Archive.SetPassword(kArchivePassword);
    // Open reads Bytes in place, so Bytes must not change while Archive is in use.
    EXPECT_TRUE(Archive.Open(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()));
  }

  std::string Bytes;  // declared first: the archive reads these bytes in place
  TAppArchive Archive;
};

// A module in runtime mode wired to the fakes, the archive and settings below, and a folder
// of the executable inside the temporary folder.
class TBridgeTest : public ::testing::Test {
protected:
  // Module keeps the services passed here and takes ownership of both dialogs.
  TBridgeTest() : Module(Files, Desktop, Shell, Registry, MakeDialog(OpenDialog), MakeDialog(SaveDialog)) {
    // Setting ExeZip puts the module in runtime mode. AppDirPath ends with a slash, and relative
    // paths in the file tests resolve against it.
    Module.ExeZip = &ExeZip.Archive;
    Module.ProjectINI = &Settings;
    Module.MainForm = &Window;
    Module.BrowserForm = &Browser;
    Module.ExePath = Files.Root + "/bin/myapp";
    Module.AppDirPath = Files.Root + "/bin/";
    fs::create_directories(Module.AppDirPath);
  }

  // The raw pointer lets a test drive and inspect a dialog that the module owns.
  static std::unique_ptr<IFileDialog> MakeDialog(TFakeDialog*& view) {
    auto dialog = std::make_unique<TFakeDialog>();
    view = dialog.get();
    return dialog;
  }

  void Post(const std::string& jsonText) {
    TFakeMessage message(jsonText);
    Module.EdgeBrowserWebMessageReceived(message);
  }
  // Every call uses the uuid "u-1" unless the test gives another one.
  void Call(int funcID, const json& data = json::object(), const std::string& uuid = "u-1") {
    Post(json{{"id", funcID}, {"uuid", uuid}, {"data", data}}.dump());
  }
  // The parsed reply of the last call; fails the test when no reply was posted.
  json Reply() {
    EXPECT_FALSE(Browser.Posted.empty());
    return Browser.Posted.empty() ? json() : json::parse(Browser.Posted.back());
  }
  // Clearing Posted first makes Reply read this call's reply. The call must post exactly one reply
  // with success true, and a missing result gives null.
  json Result(int funcID, const json& data = json::object()) {
    Browser.Posted.clear();
    Call(funcID, data);
    EXPECT_EQ(Browser.Posted.size(), 1u);
    const json reply = Reply();
    EXPECT_TRUE(reply.value("success", false)) << reply.dump();
    return reply.value("result", json());
  }
  // The mirror of Result: it expects one reply with success false and returns its result, which
  // holds the error text.
  json Failure(int funcID, const json& data = json::object()) {
    Browser.Posted.clear();
    Call(funcID, data);
    EXPECT_EQ(Browser.Posted.size(), 1u);
    const json reply = Reply();
    EXPECT_FALSE(reply.value("success", true)) << reply.dump();
    return reply.value("result", json());
  }

  TTempFileSystem Files;
  TFakeDesktop Desktop;
  TFakeShell Shell;
  TMemoryRegistry Registry;
  TFakeBrowser Browser;
  TFakeMainWindow Window;
  TFakeDialog* OpenDialog = nullptr;  // owned by Module
  TFakeDialog* SaveDialog = nullptr;
  // Entries lie under "app/", the DirName in Settings, so an extract of "/logo.png" finds
  // "app/logo.png".
  TTestArchive ExeZip{{{"app/data/a.txt", "alpha"}, {"app/logo.png", std::string("\x89PNG\0\x01", 6)}}};
  // WindowBorder=3 is the border that leaving fullscreen restores in the window tests.
  TProjectIni Settings = TProjectIni::FromText("[App]\nDirName=app\nWindowBorder=3\n");
  TBrowserExternalModule Module;
};

}  // namespace velarin::bridgetest
