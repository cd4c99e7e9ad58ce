#pragma once
// Fakes of the world around the script bridge that keep everything in memory: a message as the
// engine delivers it, a browser that records what is posted to the page, a main window and
// desktop that record what is done to them, dialogs that give scripted answers, a shell that
// runs nothing, a registry and a menu bar. Shared by the unit tests and the fuzz targets, so
// nothing here depends on a test framework.

#include "core/bridge/BrowserExternalModule.h"
#include "core/menu/MenuModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::bridgetest {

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
  void SetFullscreen(bool fullscreen) override { Log.emplace_back(fullscreen ? "fullscreen" : "windowed"); }
  bool StayOnTop() const override { return OnTop; }
  void SetStayOnTop(bool stayOnTop) override { OnTop = stayOnTop; }
  std::string Caption() const override { return Title; }
  void SetCaption(const std::string& caption) override { Title = caption; }

  int Border = bsSizeable;
  TWindowState State = TWindowState::Normal;
  bool OnTop = false;
  std::string Title;
  std::vector<std::string> Log;  // border, state and fullscreen changes in order
};

class TFakeDesktop final : public IBridgeDesktop {
public:
  void ShowMessage(const std::string& message) override { Messages.push_back(message); }
  std::string DecimalSeparator() override { return Separator; }

  std::vector<std::string> Messages;
  std::string Separator = ".";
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

// Records what it was asked; answers as scripted.
class TFakeShell final : public IBridgeShell {
public:
  void ShellExec(const std::string& filePath, const std::string& arguments) override {
    Calls.push_back("exec " + filePath + " | " + arguments);
    Answer();
  }
  void ShellExplore(const std::string& filePath) override {
    Calls.push_back("explore " + filePath);
    Answer();
  }
  std::string GetDosOutput(const std::string& commandLine, const std::string& workingDir, bool showWindow) override {
    Calls.push_back("command " + commandLine + " | " + workingDir + " | " + (showWindow ? "shown" : "hidden"));
    return Output;
  }
  std::vector<std::string> GetWindowsCaptions() override { return Captions; }
  void ExitWindows(std::uint32_t rebootParam) override {
    Calls.push_back("exit " + std::to_string(rebootParam));
    Answer();
  }
  void Answer() const {
    if (!Accept) throw EPlatformError(Reason);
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
    if (FailWrites) throw EPlatformError("disk I/O error");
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
