/*
 * Checks whether an engine library at the given path loads and reports a browser version,
 * answering false with a recorded reason for each failed check and false for any exception.
 */
#include <cerrno>
#include <filesystem>

#include "platform/SysUtils.h"
#include "platform/linux/EngineLibrary.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

bool QueryEngine(const std::string& modulePath) {
  std::error_code error;
  // An error from exists() also leaves it false, so an unreadable path counts as missing.
  if (modulePath.empty() || !std::filesystem::exists(modulePath, error)) return platform::FailWithErrno(ENOENT);

  std::string failure;
  const platform::TEngineLibrary library = platform::OpenEngineLibrary(modulePath, failure);
  if (library.Module == nullptr) return platform::FailWithText(failure);
  std::string version;
  library.Module->GetAvailableCoreWebView2BrowserVersionString(version);
  // The status is not consulted: only a version counts.
  if (version.empty()) return platform::FailWithErrno(ENOEXEC);
  return true;
}

}  // namespace

bool TSysUtils::CheckEdgeIsInstalled(const std::string& engineModulePath) {
  try {
    return QueryEngine(engineModulePath);
  } catch (...) {
    // Every problem means no engine.
    return false;
  }
}

}  // namespace velarin
