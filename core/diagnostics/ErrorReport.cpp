#include "core/diagnostics/ErrorReport.h"

#include <cstdio>
#include <utility>

namespace velarin {

void PrintError(std::string_view where, std::exception_ptr error) noexcept {
  const auto print = [where](const char* what) {
    // One call, so that lines of several threads do not mix.
    std::fprintf(stderr, "velarin: %.*s: %s\n", static_cast<int>(where.size()), where.data(), what);
  };
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    print(e.what());
  } catch (...) {
    print("unknown error");
  }
}

}  // namespace velarin
