/*
 * Reads [App] Icon from the project settings, extracts that entry from the application folder in
 * the archive, and hands its bytes to the platform as the default window icon.
 */
#include "runtime/AppIcon.h"

#include "platform/WindowIcon.h"

#include <iostream>

namespace velarin::runtime {

void ApplyAppIcon(const TStartupState& state) {
  const std::string icon = state.ProjectINI.ReadString("App", "Icon", "");
  // Without a display there are no windows to show it, so the archive is not read at all.
  if (icon.empty() || !state.HaveDisplay) return;
  const std::string entry = state.AppDirName + "/" + icon;
  std::string bytes;
  if (!state.Files->ExtractToStream(entry, bytes)) {
    std::cerr << "velarin-runtime: the icon " << entry
              << " ([App] Icon) is missing or damaged; the windows keep the "
                 "default icon\n";
    return;
  }
  if (const auto error = platform::SetDefaultWindowIcon(bytes)) {
    std::cerr << "velarin-runtime: the icon " << entry << " ([App] Icon) cannot be shown: " << *error
              << "; the windows keep the default icon\n";
  }
}

}  // namespace velarin::runtime
