#pragma once
// Watches a folder and every folder below it, those made later included, and calls back once
// when a burst of changes has settled (an editor's save or a build changes several files in a
// row). Hidden files and folders are left out. Runs on the main loop of the thread that made it.

#include "platform/linux/GLibHandles.h"

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace velarin::platform {

class TFolderWatch {
public:
  // onSettled gets the last path that changed in the burst.
  TFolderWatch(const std::filesystem::path& folder, std::function<void(const std::string& changed)> onSettled);
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

private:
  struct TMonitor {
    TGObjectPtr<GFileMonitor> Monitor;
    TSignalConnection Changed;
  };
  void WatchTree(const std::filesystem::path& folder);
  // A folder gone: its monitors and those below it go too, so that a folder made again under
  // that name is watched again.
  void Forget(const std::filesystem::path& folder);
  void Changed(GFile* file, GFile* other, GFileMonitorEvent event);
  static void HandleChanged(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);
  static gboolean HandleSettled(gpointer self);

  std::function<void(const std::string&)> FOnSettled;
  std::map<std::string, TMonitor> FMonitors;  // by folder path
  std::string FLastChanged;
  guint FSettleSource = 0;
};

}  // namespace velarin::platform
