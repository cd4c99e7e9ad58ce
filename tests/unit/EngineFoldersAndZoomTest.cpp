/*
 * Tests folder resolution and zoom stepping. A given user data folder gets data and cache
 * subfolders. A null or empty one falls back to a velarin-engine folder under the cache folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/UserDataFolders.h"
#include "engine/ZoomLevels.h"

namespace velarin::engine {
namespace {

TEST(EngineUserDataFoldersTest, UsesTheUserDataFolderElseTheCacheFolder) {
  const auto given = ResolveUserDataFolders("/home/u/.local/share/app/Linux64/", "/home/u/.cache");
  EXPECT_EQ(given.Data, std::filesystem::path("/home/u/.local/share/app/Linux64/data"));
  EXPECT_EQ(given.Cache, std::filesystem::path("/home/u/.local/share/app/Linux64/cache"));

  // The cast gives both initializer elements the type const char*, so nullptr and an empty string
  // are each tried.
  for (const char* missing : {static_cast<const char*>(nullptr), ""}) {
    const auto fallback = ResolveUserDataFolders(missing, "/home/u/.cache");
    EXPECT_EQ(fallback.Data, std::filesystem::path("/home/u/.cache/velarin-engine/data"));
    EXPECT_EQ(fallback.Cache, std::filesystem::path("/home/u/.cache/velarin-engine/cache"));
  }
}

TEST(EngineZoomLevelsTest, StepsThroughTheLevelsAndStopsAtTheEnds) {
  struct TCase {
    double Factor;
    bool ZoomIn;
    double Next;
  };
  // A factor between levels moves to the neighbour on that side: 1.05 goes in to 1.1 and out to
  // 1.0. A factor outside the range is pulled back to the nearest end: 7.0 out gives 5.0, and 0.1
  // in gives 0.25. At an end, the factor stays put.
  const std::vector<TCase> cases = {
      {1.0, true, 1.1},  {1.0, false, 0.9},  {1.1, true, 1.25},   {0.9, false, 0.8},
      {1.05, true, 1.1}, {1.05, false, 1.0}, {1.0004, true, 1.1}, {0.25, false, 0.25},
      {5.0, true, 5.0},  {7.0, false, 5.0},  {0.1, true, 0.25},   {4.0, true, 5.0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.Factor) + (test.ZoomIn ? " in" : " out"));
    // The comparison allows a few units of rounding, so computed levels such as 1.1 still compare
    // equal.
    EXPECT_DOUBLE_EQ(NextZoomLevel(test.Factor, test.ZoomIn), test.Next);
  }
}

}  // namespace
}  // namespace velarin::engine
