#include "engine/CallbackGuard.h"

#include <cstdio>

namespace velarin::engine {

void ReportCallbackError(const char* where, std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velarin-engine: error in %s: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "velarin-engine: unknown error in %s\n", where);
  }
}

}  // namespace velarin::engine
