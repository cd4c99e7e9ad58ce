// The module's entry point and the environment requests.

#include "engine/CallbackGuard.h"
#include "engine/EngineVersion.h"
#include "engine/Environment.h"
#include "engine/MainLoop.h"

#include <glib.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace velarin::engine {
namespace {

class TEngineModule final : public IEngineModule {
public:
  HRESULT CreateCoreWebView2Environment(TCreateEnvironmentCompleted completed) override {
    if (!completed) return E_POINTER;
    InvokeLater("CreateCoreWebView2Environment", [this, completed = std::move(completed)] {
      if (!EngineUsable()) {
        completed(E_FAIL, nullptr);
        return;
      }
      HRESULT result = S_OK;
      std::shared_ptr<TEnvironment> environment;
      try {
        environment =
            EnvironmentFor(ResolveUserDataFolders(std::getenv("WEBVIEW2_USER_DATA_FOLDER"), g_get_user_cache_dir()));
      } catch (...) {
        ReportCallbackError("CreateCoreWebView2Environment", std::current_exception());
        result = E_FAIL;
      }
      completed(result, environment);
    });
    return S_OK;
  }

  HRESULT GetAvailableCoreWebView2BrowserVersionString(std::string& version) override {
    version.clear();
    if (!EngineUsable()) return E_FAIL;
    version = WebKitVersionString();
    return S_OK;
  }

private:
  // Environments on the same folders share one web context, as two contexts must not write the
  // same storage; a new one is made once the previous one is gone. Touched on the main loop only.
  std::shared_ptr<TEnvironment> EnvironmentFor(const TUserDataFolders& folders) {
    auto environment = FLastEnvironment.lock();
    if (!environment || environment->Folders().Data != folders.Data || environment->Folders().Cache != folders.Cache) {
      environment = TEnvironment::Create(folders);
      FLastEnvironment = environment;
    }
    return environment;
  }

  std::weak_ptr<TEnvironment> FLastEnvironment;
};

}  // namespace
}  // namespace velarin::engine

extern "C" __attribute__((visibility("default"))) velarin::engine::IEngineModule* VelarinEngineModule() {
  static velarin::engine::TEngineModule module;
  return &module;
}

extern "C" __attribute__((visibility("default"))) int VelarinEngineInterfaceVersion() {
  return velarin::engine::kEngineInterfaceVersion;
}
