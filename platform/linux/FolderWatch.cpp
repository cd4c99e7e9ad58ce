/*
 * Watches a folder tree and reports, through the callback, the path of the last visible change
 * once a burst of events has been quiet for kSettleMs. Each non-hidden folder in the tree gets its
 * own GFileMonitor, kept in FMonitors under its path string. Folders that are created or moved in
 * are added. Folders that are deleted or moved out are dropped together with everything below
 * them. The signal handler and the timeout both carry `this` as raw user data, so the destructor
 * removes the pending timeout and disconnects and cancels every monitor.
 */
#include "platform/linux/FolderWatch.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace velarin::platform {

namespace {

namespace fs = std::filesystem;

// Quiet time after the last change before the burst counts as settled.
constexpr guint kSettleMs = 150;

bool IsHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

}  // namespace

TFolderWatch::TFolderWatch(const fs::path& folder, std::function<void(const std::string&)> onSettled)
    : FOnSettled(std::move(onSettled)) {
  WatchTree(folder);
}

TFolderWatch::~TFolderWatch() {
  if (FSettleSource != 0) g_source_remove(FSettleSource);
  for (auto& [path, monitor] : FMonitors) {
    monitor.Changed.Disconnect();
    g_file_monitor_cancel(monitor.Monitor.get());
  }
}

void TFolderWatch::WatchTree(const fs::path& folder) {
  std::error_code error;
  // Plain files are ignored, so a CREATED event for a file adds no monitor; a path already watched
  // is skipped when events repeat.
  if (!fs::is_directory(folder, error) || FMonitors.contains(folder.string())) return;
  const TGObjectPtr<GFile> file = AdoptGObject(g_file_new_for_path(folder.c_str()));
  GError* rawError = nullptr;
  TGObjectPtr<GFileMonitor> monitor =
      AdoptGObject(g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &rawError));
  // Owns the error so that it is freed on every return.
  const TGlibPtr<GError, g_error_free> monitorError(rawError);
  if (!monitor) {
    std::fprintf(stderr, "velarin: changes in %s are not watched: %s\n", folder.c_str(),
                 monitorError ? monitorError->message : "unknown error");
    return;
  }
  // The entry is made only once a monitor exists. The signal is connected before the move, and the
  // moved pointer still names the same monitor.
  TMonitor& entry = FMonitors[folder.string()];
  entry.Changed = TSignalConnection(monitor.get(), "changed", G_CALLBACK(HandleChanged), this);
  entry.Monitor = std::move(monitor);
  // A listing error ends the loop quietly. Each visible subfolder is watched in turn, and
  // is_directory follows symbolic links.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!IsHidden(it->path()) && it->is_directory(error)) WatchTree(it->path());
  }
}

void TFolderWatch::HandleChanged(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self) {
  // Exceptions must not unwind through GLib's C signal emission, so they are caught and reported
  // here.
  try {
    static_cast<TFolderWatch*>(self)->Changed(file, other, event);
  } catch (...) {
    std::fprintf(stderr, "velarin: a change in the application's folder could not be handled\n");
  }
}

void TFolderWatch::Forget(const fs::path& folder) {
  const std::string key = folder.string();
  // Map keys are sorted, so every key beginning with `key` follows lower_bound. With key /a this
  // erases /a and /a/b but keeps /ab, which only shares the prefix.
  for (auto it = FMonitors.lower_bound(key); it != FMonitors.end() && it->first.starts_with(key);) {
    if (it->first.size() == key.size() || it->first[key.size()] == '/') {
      it = FMonitors.erase(it);
    } else {
      ++it;
    }
  }
}

void TFolderWatch::Changed(GFile* file, GFile* other, GFileMonitorEvent event) {
  // A null GFile, or one without a local path, gives an empty path.
  const auto pathOf = [](GFile* named) {
    const TGlibPtr<char, g_free> path(named ? g_file_get_path(named) : nullptr);
    return path ? fs::path(path.get()) : fs::path();
  };
  fs::path path = pathOf(file);
  switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGED:
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
      break;
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
      // A folder made or moved in is watched with everything below it.
      if (!IsHidden(path)) WatchTree(path);
      break;
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
      Forget(path);
      break;
    case G_FILE_MONITOR_EVENT_RENAMED:
      // Editors save by renaming a hidden copy over the file: the new name is what changed.
      Forget(path);
      path = pathOf(other);
      if (!IsHidden(path)) WatchTree(path);
      break;
    // Any other event neither changes the watches nor restarts the timer.
    default:
      return;
  }
  // Hidden names, such as an editor's temporary copy, do not restart the timer; for RENAMED the
  // new name is checked.
  if (path.empty() || IsHidden(path)) return;
  FLastChanged = path.string();
  // Each change replaces the pending timer, so only the latest path is reported, once. Events at
  // 0, 100 and 200 ms give a single report at 350 ms.
  if (FSettleSource != 0) g_source_remove(FSettleSource);
  FSettleSource = g_timeout_add(kSettleMs, HandleSettled, this);
}

gboolean TFolderWatch::HandleSettled(gpointer self) {
  auto& watch = *static_cast<TFolderWatch*>(self);
  // Cleared first, because returning G_SOURCE_REMOVE destroys the source and the destructor must
  // not remove it again.
  watch.FSettleSource = 0;
  // Taken out before the callback, so a change reported during it starts a new burst.
  const std::string changed = std::exchange(watch.FLastChanged, std::string());
  try {
    watch.FOnSettled(changed);
  } catch (...) {
    std::fprintf(stderr, "velarin: the change of %s could not be handled\n", changed.c_str());
  }
  return G_SOURCE_REMOVE;
}

}  // namespace velarin::platform
