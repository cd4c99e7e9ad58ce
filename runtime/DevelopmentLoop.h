#pragma once
// The page host's part of a run from the project folder: the page reloads when a file of the
// application folder changes, and the page's console calls and uncaught errors are written to
// standard error with their source and line.

#include "core/browser/EdgeBrowser.h"
#include "platform/linux/FolderWatch.h"

#include <filesystem>

namespace velarin::runtime {

class TDevelopmentLoop {
public:
  // Call once the browser's web view exists; the browser must outlive the loop.
  TDevelopmentLoop(TEdgeBrowser& browser, const std::filesystem::path& appDir);

private:
  TEdgeBrowser& FBrowser;
  platform::TFolderWatch FWatch;
};

}  // namespace velarin::runtime
