#include "engine/CallbackGuard.h"

#include "core/diagnostics/ErrorReport.h"

#include <string>
#include <utility>

namespace velarin::engine {

void ReportCallbackError(const char* where, std::exception_ptr error) noexcept {
  try {
    PrintError(std::string("error in ") + where, std::move(error));
  } catch (...) {
    // No memory left even for the line.
  }
}

}  // namespace velarin::engine
