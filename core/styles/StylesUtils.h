#pragma once
// The program's style operations over one process-wide style manager. Without a manager only
// the system look "Windows" exists.

#include "core/styles/StyleManager.h"

#include <string>
#include <vector>

namespace velarin {

class TStylesUtils {
public:
  TStylesUtils() = delete;

  // Not owned; nullptr takes the manager away again.
  static void SetStyleManager(TStyleManager* manager);

  static std::string GetActiveTheme();
  // Replaces the list's content with every style name; sorted without regard to case, or in
  // the manager's order.
  static void GetAvailables(std::vector<std::string>& list, bool sorted);
  static void TrySetStyle(const std::string& themeName, bool showError);
};

}  // namespace velarin
