/*
 * Loads engine modules under a mutex and keeps the first module obtained, together with its pinned
 * library handle.
 */
#include "platform/linux/DlopenEngineLoader.h"

#include "platform/linux/EngineLibrary.h"

namespace velarin::platform {

engine::IEngineModule* TDlopenEngineLoader::Load(const std::string& modulePath) {
  const std::lock_guard lock(FMutex);
  if (FModule) return FModule;
  // The failure text is dropped here; callers only see null.
  std::string failure;
  TEngineLibrary library = OpenEngineLibrary(modulePath, failure);
  if (!library.Module) return nullptr;
  FLibrary = std::move(library.Handle);
  FModule = library.Module;
  return FModule;
}

}  // namespace velarin::platform
