/*
 * Opens an engine library in two stages. A plain dlopen checks the entry and version symbols. Then
 * a second open with RTLD_NOLOAD | RTLD_NODELETE pins the same, already loaded library before its
 * entry point runs. Every failure fills `failure` and returns an empty TEngineLibrary, and the
 * first handle is closed on return.
 */
#include "platform/linux/EngineLibrary.h"

#include <dlfcn.h>

#include <iostream>

namespace velarin::platform {

namespace {

// dlerror gives null when no error is pending, so a fixed text is used instead.
std::string LastDlerror() {
  const char* text = dlerror();
  return text != nullptr ? text : "the library cannot be loaded";
}

}  // namespace

void TCloseLibrary::operator()(void* handle) const { dlclose(handle); }

TEngineLibrary OpenEngineLibrary(const std::string& modulePath, std::string& failure) {
  // dlopen("") would hand back the program itself.
  if (modulePath.empty()) {
    failure = "no engine module was named";
    return {};
  }
  // Not pinned yet, so that a library that turns out to be something else goes away again.
  const TLibraryHandle library(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library) {
    failure = LastDlerror();
    return {};
  }
  const auto interfaceVersion = reinterpret_cast<engine::TEngineInterfaceVersionFunction>(
      dlsym(library.get(), engine::kEngineInterfaceVersionSymbol));
  const auto entryPoint =
      reinterpret_cast<engine::TEngineModuleEntryPoint>(dlsym(library.get(), engine::kEngineModuleEntryPoint));
  // Both symbols must be present; the version is asked for only after both are found.
  if (entryPoint == nullptr || interfaceVersion == nullptr) {
    failure = modulePath + " is no engine module";
    return {};
  }
  const int version = interfaceVersion();
  if (version != engine::kEngineInterfaceVersion) {
    failure = modulePath + " was built for engine interface " + std::to_string(version) + ", this program needs " +
              std::to_string(engine::kEngineInterfaceVersion);
    std::cerr << "velarin: the engine module is not used: " << failure << '\n';
    return {};
  }

  // RTLD_NOLOAD loads nothing new: it returns a further handle to the library opened above and
  // marks it never to be unloaded. Closing the first handle then only drops its reference.
  TLibraryHandle pinned(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE));
  if (!pinned) {
    failure = LastDlerror();
    return {};
  }
  // Runs only after pinning, so anything the module registers here keeps its code loaded.
  engine::IEngineModule* module = entryPoint();
  if (module == nullptr) {
    failure = modulePath + " gave no engine";
    return {};
  }
  return {std::move(pinned), module};
}

}  // namespace velarin::platform
