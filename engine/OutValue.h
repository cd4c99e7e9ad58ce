#pragma once
// The getters and setters of the engine's objects store a value and report success.

#include "core/browser/EngineResult.h"

#include <type_traits>

namespace velarin::engine {

template <typename T>
HRESULT Out(T& target, const std::type_identity_t<T>& value) {
  target = value;
  return S_OK;
}

}  // namespace velarin::engine
