#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "core/browser/EngineInterface.h"
#include "platform/SysUtils.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

struct TCloseLibrary {
  void operator()(void* handle) const { dlclose(handle); }
};
using TLibrary = std::unique_ptr<void, TCloseLibrary>;

bool FailWithDlerror() {
  const char* text = dlerror();
  return platform::FailWithText(text != nullptr ? text : "");
}

bool QueryEngine(const std::string& modulePath) {
  std::error_code error;
  if (modulePath.empty() || !std::filesystem::exists(modulePath, error)) return platform::FailWithErrno(ENOENT);

  const TLibrary library(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library) return FailWithDlerror();
  const auto entryPoint =
      reinterpret_cast<engine::TEngineModuleEntryPoint>(dlsym(library.get(), engine::kEngineModuleEntryPoint));
  // Any other library is unloaded again when `library` goes.
  if (entryPoint == nullptr) return FailWithDlerror();

  // An engine module stays loaded from here on, as the engine loader keeps it: the engine
  // registers types that cannot be unregistered.
  const TLibrary pinned(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE));
  if (!pinned) return FailWithDlerror();
  engine::IEngineModule* module = entryPoint();
  if (module == nullptr) return platform::FailWithErrno(ENOEXEC);
  std::string version;
  module->GetAvailableCoreWebView2BrowserVersionString(version);
  // The status is not consulted: only a version counts.
  if (version.empty()) return platform::FailWithErrno(ENOEXEC);
  return true;
}

}  // namespace

bool TSysUtils::CheckEdgeIsInstalled(const std::string& edgeLoaderDllPath) {
  try {
    return QueryEngine(edgeLoaderDllPath);
  } catch (...) {
    // Every problem means no engine.
    return false;
  }
}

}  // namespace velarin
