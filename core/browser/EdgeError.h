#pragma once
// The error the browser control raises: a message and the engine's result code.

#include "core/browser/EngineResult.h"

#include <stdexcept>
#include <string>

namespace velarin {

class EEdgeError : public std::runtime_error {
public:
  EEdgeError(const std::string& message, engine::HRESULT errorCode)
      : std::runtime_error(message), FErrorCode(errorCode) {}

  engine::HRESULT ErrorCode() const noexcept { return FErrorCode; }

private:
  engine::HRESULT FErrorCode;
};

}  // namespace velarin
