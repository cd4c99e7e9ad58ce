#pragma once
// Opening the engine module: the one place that dlopens it, checks that it was built for this
// runtime's engine interface and asks it for its entry object.

#include "core/browser/EngineInterface.h"

#include <memory>
#include <string>

namespace velarin::platform {

struct TCloseLibrary {
  void operator()(void* handle) const;
};
using TLibraryHandle = std::unique_ptr<void, TCloseLibrary>;

struct TEngineLibrary {
  // Pinned: the code stays loaded for the life of the process even after the handle is closed,
  // because WebKit registers types that cannot be unregistered.
  TLibraryHandle Handle;
  engine::IEngineModule* Module = nullptr;
};

// Nothing when `modulePath` names no engine module of this interface version; `failure` then
// says why. A library that is no engine module is unloaded again; a module of another interface
// version is refused before any of its code runs but its own initialisers, with one line on
// standard error.
TEngineLibrary OpenEngineLibrary(const std::string& modulePath, std::string& failure);

}  // namespace velarin::platform
