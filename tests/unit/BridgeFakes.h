#pragma once
// Fakes of the world around the script bridge and a harness that wires them to a module: a
// browser that records what is posted to the page, a main window and desktop that record
// what is done to them, dialogs that give scripted answers, and a file system in a
// temporary folder whose replacements stay in memory until Commit renames them into place.

#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"
#include "core/bridge/BrowserExternalModule.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velarin::bridgetest {

namespace fs = std::filesystem;
using nlohmann::json;

class TFakeMessage final : public engine::IWebMessageReceivedEventArgs {
public:
  // A posted value given as its JSON text; a JSON string is also readable as plain text.
  explicit TFakeMessage(std::string jsonText) : FJson(std::move(jsonText)) {}

  engine::HRESULT get_Source(std::string& uri) override {
    uri = "file:///index.html";
    return engine::S_OK;
  }
  engine::HRESULT get_WebMessageAsJson(std::string_view& jsonText) override {
    jsonText = FJson;
    return engine::S_OK;
  }
  engine::HRESULT TryGetWebMessageAsString(std::string& text) override {
    const json value = json::parse(FJson, nullptr, false);
    if (!value.is_string()) return engine::E_INVALIDARG;
    text = value.get<std::string>();
    return engine::S_OK;
  }

private:
  std::string FJson;
};

class TFakeBrowser final : public IBridgeBrowser {
public:
  void PostWebMessageAsJson(const std::string& jsonText) override { Posted.push_back(jsonText); }
  double ZoomFactor() override { return Zoom; }
  void SetZoomFactor(double zoomFactor) override { Zoom = zoomFactor; }
  void FocusPage() override { ++FocusCount; }
  void ExecuteScript(const std::string& script) override { Scripts.push_back(script); }

  std::vector<std::string> Posted;
  std::vector<std::string> Scripts;
  double Zoom = 1.0;
  int FocusCount = 0;
};

class TFakeMainWindow final : public IBridgeMainWindow {
public:
  void SetBorderStyle(int borderStyle) override {
    Border = borderStyle;
    Log.push_back("border " + std::to_string(borderStyle));
  }
  TWindowState WindowState() const override { return State; }
  void SetWindowState(TWindowState state) override {
    State = state;
    Log.push_back("state " + std::to_string(static_cast<int>(state)));
  }
  bool StayOnTop() const override { return OnTop; }
  void SetStayOnTop(bool stayOnTop) override { OnTop = stayOnTop; }
  std::string Caption() const override { return Title; }
  void SetCaption(const std::string& caption) override { Title = caption; }

  int Border = bsSizeable;
  TWindowState State = TWindowState::Normal;
  bool OnTop = false;
  std::string Title;
  std::vector<std::string> Log;  // border and state changes in order
};

class TFakeDesktop final : public IBridgeDesktop {
public:
  void ShowMessage(const std::string& message) override { Messages.push_back(message); }
  char DecimalSeparator() override { return Separator; }

  std::vector<std::string> Messages;
  char Separator = '.';
};

class TFakeDialog final : public IFileDialog {
public:
  // Runs WhileOpen as the user would see the dialog, then gives the next scripted answer
  // (cancelled when none is left).
  std::optional<std::string> Execute(const TFileDialogOptions& options) override {
    Shown.push_back(options);
    if (WhileOpen) WhileOpen();
    if (Answers.empty()) return std::nullopt;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void CancelOpen() override { ++CancelCount; }

  std::deque<std::optional<std::string>> Answers;
  std::vector<TFileDialogOptions> Shown;
  std::function<void()> WhileOpen;
  int CancelCount = 0;
};

class TMemoryReplacement final : public IFileReplacement {
public:
  explicit TMemoryReplacement(fs::path target) : FTarget(std::move(target)) {}
  void Write(std::string_view data) override { FData.append(data); }
  void Commit() override {
    fs::path temporary = FTarget;
    temporary += ".part";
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
    return !fs::is_directory(path) && fs::remove(path, error);
  }
  bool DeleteDirectory(const std::string& path) override {
    std::error_code error;
    return fs::is_directory(path) && fs::remove_all(path, error) != static_cast<std::uintmax_t>(-1);
  }
  std::optional<std::string> ReadFileBytes(const std::string& path) override {
    if (!fs::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ForceDirectories(const std::string& path) override {
    std::error_code ignored;
    fs::create_directories(path, ignored);
  }
  std::unique_ptr<IFileReplacement> BeginReplaceFile(const std::string& path) override {
    if (!fs::is_directory(fs::path(path).parent_path()) || fs::is_directory(path)) {
      throw EFileError("Cannot create file \"" + path + "\". No such file or directory");
    }
    return std::make_unique<TMemoryReplacement>(path);
  }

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

// Records what it was asked; answers as scripted.
class TFakeShell final : public IBridgeShell {
public:
  bool ShellExec(const std::string& filePath, const std::string& arguments, std::string& reason) override {
    Calls.push_back("exec " + filePath + " | " + arguments);
    reason = Reason;
    return Accept;
  }
  bool ShellExplore(const std::string& filePath, std::string& reason) override {
    Calls.push_back("explore " + filePath);
    reason = Reason;
    return Accept;
  }
  std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow) override {
    Calls.push_back("command " + commandLine + " | " + workingDir + " | " + (showWindow ? "shown" : "hidden"));
    return Output;
  }
  std::vector<std::string> GetWindowsCaptions() override { return Captions; }
  bool ExitWindows(std::uint32_t rebootParam, std::string& reason) override {
    Calls.push_back("exit " + std::to_string(rebootParam));
    reason = Reason;
    return Accept;
  }

  bool Accept = true;
  std::string Reason;
  std::string Output;
  std::vector<std::string> Captions;
  std::vector<std::string> Calls;
};

// Keys and values in memory, with the same matching as the real store: ASCII case ignored,
// a leading "\" ignored.
class TMemoryRegistry final : public IRegistry {
public:
  bool WriteString(const std::string& key, const std::string& name, const std::string& value) override {
    if (FailWrites) throw ERegistryError("disk I/O error");
    Keys[Fold(key)][Fold(name)] = value;
    return true;
  }
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) override {
    const auto found = Keys.find(Fold(key));
    if (found == Keys.end() || !found->second.contains(Fold(name))) return std::nullopt;
    return found->second.at(Fold(name));
  }
  bool ValueExists(const std::string& key, const std::string& name) override {
    return ReadString(key, name).has_value();
  }
  bool DeleteValue(const std::string& key, const std::string& name) override {
    const auto found = Keys.find(Fold(key));
    return found != Keys.end() && found->second.erase(Fold(name)) == 1;
  }
  bool KeyExists(const std::string& key) override { return Keys.contains(Fold(key)); }
  bool DeleteKey(const std::string& key) override { return Keys.erase(Fold(key)) == 1; }

  static std::string Fold(std::string text) {
    if (text.starts_with('\\')) text.erase(0, 1);
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  }

  bool FailWrites = false;
  std::map<std::string, std::map<std::string, std::string>> Keys;
};

// An application archive held in memory with the files given as name and contents.
struct TTestArchive {
  explicit TTestArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    std::ostringstream out;
    TZipWriter writer(out, kArchivePassword);
    for (const auto& [name, data] : files) {
      std::istringstream in(data);
      writer.AddFile(name, in, 0x5CCF6000);
    }
    writer.Finish();
    Bytes = out.str();
    Archive.SetPassword(kArchivePassword);
    EXPECT_TRUE(Archive.Open(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()));
  }

  std::string Bytes;  // declared first: the archive reads these bytes in place
  TAppArchive Archive;
};

// A module in runtime mode wired to the fakes, the archive and settings below, and a folder
// of the executable inside the temporary folder.
class TBridgeTest : public ::testing::Test {
protected:
  TBridgeTest() : Module(Files, Desktop, Shell, Registry, MakeDialog(OpenDialog), MakeDialog(SaveDialog)) {
    Module.ExeZip = &ExeZip.Archive;
    Module.ProjectINI = &Settings;
    Module.MainForm = &Window;
    Module.BrowserForm = &Browser;
    Module.ExePath = Files.Root + "/bin/myapp";
    Module.AppDirPath = Files.Root + "/bin/";
    fs::create_directories(Module.AppDirPath);
  }

  static std::unique_ptr<IFileDialog> MakeDialog(TFakeDialog*& view) {
    auto dialog = std::make_unique<TFakeDialog>();
    view = dialog.get();
    return dialog;
  }

  void Post(const std::string& jsonText) {
    TFakeMessage message(jsonText);
    Module.EdgeBrowserWebMessageReceived(message);
  }
  void Call(int funcID, const json& data = json::object(), const std::string& uuid = "u-1") {
    Post(json{{"id", funcID}, {"uuid", uuid}, {"data", data}}.dump());
  }
  // The parsed reply of the last call; fails the test when no reply was posted.
  json Reply() {
    EXPECT_FALSE(Browser.Posted.empty());
    return Browser.Posted.empty() ? json() : json::parse(Browser.Posted.back());
  }
  json Result(int funcID, const json& data = json::object()) {
    Browser.Posted.clear();
    Call(funcID, data);
    EXPECT_EQ(Browser.Posted.size(), 1u);
    const json reply = Reply();
    EXPECT_TRUE(reply.value("success", false)) << reply.dump();
    return reply.value("result", json());
  }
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
  TTestArchive ExeZip{{{"app/data/a.txt", "alpha"}, {"app/logo.png", std::string("\x89PNG\0\x01", 6)}}};
  TProjectIni Settings = TProjectIni::FromText("[App]\nDirName=app\nWindowBorder=3\n");
  TBrowserExternalModule Module;
};

// A menu bar that keeps a copy of what it was last given to draw.
class TFakeMainMenuView final : public IMainMenuView {
public:
  void Render(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images) override {
    Entries = entries;
    Images = images;
    ++RenderCount;
  }

  std::vector<TMenuEntry> Entries;
  std::vector<TMenuImage> Images;
  int RenderCount = 0;
};

}  // namespace velarin::bridgetest
