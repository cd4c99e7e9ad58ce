/*
 * A cache folder C gives C/velarin-engine/data and C/velarin-engine/cache; an empty user data
 * folder counts as null.
 */
#include "engine/UserDataFolders.h"

namespace velarin::engine {

TUserDataFolders ResolveUserDataFolders(const char* userDataFolder, const std::filesystem::path& userCacheFolder) {
  const std::filesystem::path base =
      userDataFolder && *userDataFolder ? std::filesystem::path(userDataFolder) : userCacheFolder / "velarin-engine";
  return {base / "data", base / "cache"};
}

}  // namespace velarin::engine
