#pragma once
// Shared pieces of the GUI tests: the engine module loaded from the build, a window with a
// controller in it, and a main loop run until something happens.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/browser/EngineInterface.h"
#include "platform/linux/GLibHandles.h"

namespace velarin::gui {

using namespace velarin::engine;

using TWindowPtr = platform::TGlibPtr<GtkWidget, gtk_widget_destroy>;

// Iterates the default main context until the condition holds or the time is up; the result is
// the condition's last value. Nothing sleeps: the wait ends at the first event that satisfies it.
bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs everything the main context has ready, without waiting.
void DrainMainContext();

// The engine module of the build, loaded once.
IEngineModule* EngineModule();

// One environment for all tests, made on first use.
std::shared_ptr<IBrowserEnvironment> SharedEnvironment();

// Adds a handler to an event and removes it when destroyed.
template <typename TArgs>
class TScopedHandler {
public:
  TScopedHandler(IEngineEvent<TArgs>& event, typename IEngineEvent<TArgs>::THandler handler)
      : FEvent(event), FToken(event.Add(std::move(handler))) {}
  ~TScopedHandler() { FEvent.Remove(FToken); }
  TScopedHandler(const TScopedHandler&) = delete;
  TScopedHandler& operator=(const TScopedHandler&) = delete;

private:
  IEngineEvent<TArgs>& FEvent;
  TEventToken FToken;
};

// A toplevel window with a GtkLayout holding a controller; the web view answers "file:///"
// requests from a table of files and fails the others.
class BrowserFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void Serve(const std::string& fileUri, const std::string& body, const std::string& contentType = "text/html");
  // Navigates and waits for NavigationCompleted; its IsSuccess.
  bool NavigateAndWait(const std::string& uri);
  struct TScriptResult {
    HRESULT Result = E_PENDING_RESULT;
    std::string Json;
  };
  static constexpr HRESULT E_PENDING_RESULT = 0x7FFFFFFF;
  // Waits for the document title to become the text.
  bool TitleBecomes(const std::string& title);
  // Runs the script and waits for its completion.
  TScriptResult Evaluate(const std::string& script);

  TWindowPtr FWindow;
  GtkWidget* FLayout = nullptr;
  std::shared_ptr<IBrowserController> FController;
  std::shared_ptr<IBrowserWebView> FWebView;
  std::shared_ptr<IBrowserSettings> FSettings;
  std::map<std::string, std::pair<std::string, std::string>> FFiles;  // URI: body, content type
  std::vector<std::string> FRequests;                                 // every URI asked for

private:
  TEventToken FServeToken = 0;
};

}  // namespace velarin::gui
