#include "platform/linux/DlopenEngineLoader.h"

#include <dlfcn.h>

namespace velarin::platform {

void TDlopenEngineLoader::TCloseLibrary::operator()(void* handle) const {
  // The library was opened with RTLD_NODELETE, so this drops the handle and keeps the code.
  dlclose(handle);
}

engine::IEngineModule* TDlopenEngineLoader::Load(const std::string& modulePath) {
  const std::lock_guard lock(FMutex);
  if (FModule) return FModule;
  // dlopen("") would hand back the program itself.
  if (modulePath.empty()) return nullptr;

  std::unique_ptr<void, TCloseLibrary> library(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!library) return nullptr;
  const auto entryPoint =
      reinterpret_cast<engine::TEngineModuleEntryPoint>(dlsym(library.get(), engine::kEngineModuleEntryPoint));
  if (!entryPoint) return nullptr;
  engine::IEngineModule* module = entryPoint();
  if (!module) return nullptr;

  FLibrary = std::move(library);
  FModule = module;
  return FModule;
}

}  // namespace velarin::platform
