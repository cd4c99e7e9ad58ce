// velarin-runtime: the program a packaged application starts as.

#include "core/messages/LocalizedMessages.h"
#include "core/text/MimeTypes.h"
#include "core/browser/EdgeBrowser.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StylesUtils.h"
#include "platform/InstanceLock.h"
#include "platform/MimeDatabase.h"
#include "platform/UserInterface.h"
#include "platform/linux/BridgeDesktop.h"
#include "platform/linux/BridgeFileSystem.h"
#include "platform/linux/BridgeShell.h"
#include "platform/linux/GtkStyleEngine.h"
#include "platform/linux/SqliteRegistry.h"
#include "platform/linux/DlopenEngineLoader.h"
#include "platform/linux/GLibUiQueue.h"
#include "runtime/ExeZipLoader.h"
#include "runtime/MainForm.h"
#include "runtime/StartupError.h"

#include <algorithm>
#include <clocale>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velarin;

// The single-instance rule. Without a lock the start goes on; a new window of a running
// instance is always let in.
bool MayRun(const runtime::TStartupState& state, const std::vector<std::string>& arguments,
            std::optional<platform::TInstanceLock>& lock) {
  if (state.ProjectINI.ReadBool("App", "AllowInstances", false)) return true;
  lock = platform::TInstanceLock::Acquire(state.AppID);
  return lock->State() != platform::TInstanceLock::TState::HeldByAnotherProcess ||
         runtime::IsNewWindowCommandLine(arguments, state.AppID);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetMimeDatabaseSource(platform::ReadSystemMimeDatabase);
  // Copied before GTK takes its own options (--name, --display, --, ...) out of argv: the
  // command line belongs to the application, which reads it whole through the bridge.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const bool haveDisplay = platform::InitializeUserInterface(argc, argv);

  // Process-wide: the engine's completions may arrive after a browser control is gone.
  static platform::TDlopenEngineLoader engineLoader;
  static platform::TGLibUiQueue uiQueue;
  static platform::TLinuxBridgeFileSystem bridgeFileSystem;
  static platform::TGtkBridgeDesktop bridgeDesktop;
  static platform::TLinuxBridgeShell bridgeShell;
  static platform::TSqliteRegistry registry(platform::TSqliteRegistry::DefaultDatabasePath());

  // Styles draw windows, so they exist only with a display; without one the system look stays.
  static platform::TGtkStyleEngine styleEngine;
  static std::optional<TStyleManager> styleManager;
  if (haveDisplay) TStylesUtils::SetStyleManager(&styleManager.emplace(styleEngine));

  runtime::TStartupState state;
  state.HaveDisplay = haveDisplay;
  runtime::TLoadResult loaded;
  try {
    loaded = runtime::LoadExeZip(state, arguments);
  } catch (const std::exception& error) {
    // Archive and settings reads never raise; what is left is the system refusing memory or
    // files. The start ends like any step that cannot go on.
    std::cerr << "velarin-runtime: the application cannot start: " << error.what() << '\n';
    return 0;
  }
  switch (loaded) {
    case runtime::TLoadResult::NoPayload:
      runtime::ShowStartupError(TMessageIndex::NotAnApplication, haveDisplay);
      return 0;
    case runtime::TLoadResult::MissingIdentity:
    case runtime::TLoadResult::Ended:
      return 0;
    case runtime::TLoadResult::Loaded:
      break;
  }

  std::optional<platform::TInstanceLock> instanceLock;
  if (!MayRun(state, arguments, instanceLock)) {
    // An author running the project folder is told why nothing opens.
    if (state.Development) {
      std::cerr << "velarin-runtime: " << state.AppName << " (" << state.AppID << ") is running already\n";
    }
    return 0;
  }

  if (!haveDisplay) {
    std::cerr << "velarin-runtime: " << state.AppName << " (" << state.AppID
              << ") needs a graphical display to open its window.\n";
    return 0;
  }

  // Loaded here, before any window: opening the module on the browser control's worker thread
  // while GTK opens its own modules on this one deadlocks inside the dynamic loader. The loader
  // keeps the module, so the control's own load only finds it.
  engineLoader.Load(state.EngineModulePath);
  runtime::TMainForm mainForm(state, arguments, engineLoader, uiQueue,
                              {bridgeFileSystem, bridgeDesktop, bridgeShell, registry});
  mainForm.Run();
  return 0;
}
