// An engine module built for another engine interface: a runtime must refuse it before calling it.

#include "core/browser/EngineInterface.h"

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int VelarinEngineInterfaceVersion() {
  return velarin::engine::kEngineInterfaceVersion + 1;
}

extern "C" __attribute__((visibility("default"))) velarin::engine::IEngineModule* VelarinEngineModule() {
  std::abort();
}
