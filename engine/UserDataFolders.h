#pragma once
// Where the engine keeps the web view's data (storage, cookies) and its caches.

#include <filesystem>

namespace velarin::engine {

struct TUserDataFolders {
  std::filesystem::path Data;
  std::filesystem::path Cache;
};

// "data" and "cache" below the user data folder ($WEBVIEW2_USER_DATA_FOLDER, as the startup
// sets it); without one (null or empty), below "velarin-engine" in the user's cache folder.
TUserDataFolders ResolveUserDataFolders(const char* userDataFolder, const std::filesystem::path& userCacheFolder);

}  // namespace velarin::engine
