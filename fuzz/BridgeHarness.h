#pragma once
// A bridge module in runtime mode (or without an archive) over in-memory fakes of everything it
// touches. Post hands it one message as the engine would and checks what comes back: at most
// one reply, which is a JSON object carrying the call's request identifier, a boolean success
// and a result.

#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"
#include "core/bridge/BridgeMessageJson.h"
#include "core/bridge/BrowserExternalModule.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StylesUtils.h"
#include "core/text/LoneSurrogates.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFileSystem.h"
#include "tests/support/BridgeServiceFakes.h"
#include "tests/unit/StyleFakes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velarin::fuzz {

using namespace velarin::bridgetest;

// The application archive every harness reads; built once, it stays for the whole run.
inline const TAppArchive& HarnessArchive() {
  static const std::string bytes = [] {
    std::ostringstream out;
    TZipWriter writer(out, kArchivePassword);
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::string>>{
             {"app/data/a.txt", "alpha"}, {"app/icon.png", std::string("\x89PNG\0\x01", 6)}, {"vlr.ini", "[App]"}}) {
      std::istringstream in(data);
      writer.AddFile(name, in, 0x5CCF6000, TZipWriter::TMethod::Deflated);
    }
    writer.Finish();
    return out.str();
  }();
  static const std::unique_ptr<TAppArchive> archive = [] {
    auto opened = std::make_unique<TAppArchive>();
    opened->SetPassword(kArchivePassword);
    FUZZ_CHECK(opened->Open(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return opened;
  }();
  return *archive;
}

// Two small styles beside the system look, for the theme calls.
class THarnessStyles final : public IStyleEngine {
public:
  std::vector<TStyleResource> StyleResources() override {
    static const std::string dusk = test::StyleFile(u"Dusk", "css");
    static const std::string ember = test::StyleFile(u"Ember", "css");
    return {{"DUSK", dusk}, {"EMBER", ember}};
  }
  void ApplyStyle(const std::string&) override {}
  void ApplySystemStyle() override {}
  void ShowError(const std::string&) override {}
};

class TBridgeHarness {
public:
  explicit TBridgeHarness(bool withArchive)
      : Module(Files, Desktop, Shell, Registry, MakeDialog(OpenDialog), MakeDialog(SaveDialog)) {
    static THarnessStyles styleEngine;
    static TStyleManager styles(styleEngine);
    TStylesUtils::SetStyleManager(&styles);
    TStylesUtils::TrySetStyle(std::string(kSystemStyleName), false);  // every input starts in the system look

    Module.ExeZip = withArchive ? &HarnessArchive() : nullptr;
    Module.ProjectINI = &Settings;
    Module.MainForm = &Window;
    Module.BrowserForm = &Browser;
    Module.MainMenuView = &MenuView;
    Module.ExePath = "/opt/fuzz/bin/app";
    Module.AppDirPath = "/opt/fuzz/bin/";
    Module.OnAppCloseRequest = [this](TBrowserExternalModule&) { ++CloseRequests; };
    Files.ForceDirectories(Module.AppDirPath);
    Files.ForceDirectories(Files.TempDirPath());
  }

  // Posts one message and gives the parsed reply; null when none was posted. A message posted
  // while another waits in a dialog takes its own reply away before the waiting one answers.
  nlohmann::json Post(const std::string& message) {
    const std::size_t before = Browser.Posted.size();
    TFakeMessage received(message);
    Module.EdgeBrowserWebMessageReceived(received);
    FUZZ_CHECK(Browser.Posted.size() <= before + 1);
    if (Browser.Posted.size() == before) return nullptr;
    const std::string replyText = std::move(Browser.Posted.back());
    Browser.Posted.pop_back();

    // A reply may give back half a surrogate pair as its escape (\ud83d), which JavaScript reads
    // and the JSON library does not: such escapes are read as U+FFFD here.
    std::string readable;
    const bool loneSurrogates = !ReplaceLoneSurrogateEscapes(replyText, readable).empty();
    const nlohmann::json reply = nlohmann::json::parse(loneSurrogates ? readable : replyText, nullptr, false);
    FUZZ_CHECK(!reply.is_discarded());
    FUZZ_CHECK(reply.is_object() && reply.size() == 3);
    FUZZ_CHECK(reply.contains("uuid") && reply["uuid"].is_string());
    FUZZ_CHECK(reply.contains("success") && reply["success"].is_boolean());
    FUZZ_CHECK(reply.contains("result"));
    // A reply reaches only a call that the module could read, and names that call.
    const nlohmann::json call = ParseBridgeMessageJson(message);
    FUZZ_CHECK(call.is_object());
    FUZZ_CHECK(reply["uuid"].get<std::string>() == SurrogatesAsReplacement(ReadArgText(call, "uuid", "")));
    return reply;
  }

  TMemoryFileSystem Files;
  TFakeDesktop Desktop;
  TFakeShell Shell;
  TMemoryRegistry Registry;
  TFakeBrowser Browser;
  TFakeMainWindow Window;
  TFakeMainMenuView MenuView;
  TFakeDialog* OpenDialog = nullptr;  // owned by Module
  TFakeDialog* SaveDialog = nullptr;
  TProjectIni Settings = TProjectIni::FromText("[App]\nDirName=app\nWindowBorder=3\n");
  int CloseRequests = 0;
  TBrowserExternalModule Module;

private:
  // The text with each surrogate the module keeps in its three-byte form as U+FFFD.
  static std::string SurrogatesAsReplacement(std::string_view text) {
    std::string result;
    for (std::size_t pos = 0; pos < text.size();) {
      if (EncodedSurrogateAt(text, pos)) {
        result += "\xEF\xBF\xBD";
        pos += 3;
      } else {
        result += text[pos++];
      }
    }
    return result;
  }

  static std::unique_ptr<IFileDialog> MakeDialog(TFakeDialog*& view) {
    auto dialog = std::make_unique<TFakeDialog>();
    view = dialog.get();
    return dialog;
  }
};

}  // namespace velarin::fuzz
