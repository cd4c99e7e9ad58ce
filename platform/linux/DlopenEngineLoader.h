#pragma once
// Loads the engine module with dlopen.

#include "core/browser/BrowserPlatform.h"
#include "platform/linux/EngineLibrary.h"

#include <memory>
#include <mutex>

namespace velarin::platform {

// The first successful Load keeps the module for the life of the process (it is never unloaded:
// WebKit registers types that cannot be unregistered); later calls return the same module
// whatever path they name. A failed load is tried again at the next call.
class TDlopenEngineLoader final : public IEngineLoader {
public:
  engine::IEngineModule* Load(const std::string& modulePath) override;

private:
  std::mutex FMutex;
  TLibraryHandle FLibrary;
  engine::IEngineModule* FModule = nullptr;
};

}  // namespace velarin::platform
