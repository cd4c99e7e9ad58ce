/*
 * Forwards style calls to a process-wide manager pointer, falling back to the system look alone
 * when none is set.
 */
#include "core/styles/StylesUtils.h"

#include <algorithm>

namespace velarin {

namespace {

TStyleManager* ProcessStyleManager = nullptr;

}  // namespace

void TStylesUtils::SetStyleManager(TStyleManager* manager) { ProcessStyleManager = manager; }

std::string TStylesUtils::GetActiveTheme() {
  return ProcessStyleManager ? ProcessStyleManager->ActiveName() : std::string(kSystemStyleName);
}

void TStylesUtils::GetAvailables(std::vector<std::string>& list, bool sorted) {
  // Sorting moves "Windows" in among the other names rather than keeping it first.
  list = ProcessStyleManager ? ProcessStyleManager->Names() : std::vector<std::string>{std::string(kSystemStyleName)};
  if (sorted) std::stable_sort(list.begin(), list.end(), StyleNameLess);
}

void TStylesUtils::TrySetStyle(const std::string& themeName, bool showError) {
  // The result is dropped, and without a manager nothing happens, not even the error box.
  if (ProcessStyleManager) ProcessStyleManager->TrySetStyle(themeName, showError);
}

}  // namespace velarin
