#include <gtest/gtest.h>

#include <string>

#include "platform/linux/DlopenEngineLoader.h"

namespace velarin::platform {
namespace {

TEST(DlopenEngineLoaderTest, FilesThatAreNoEngineModuleGiveNothingEveryTime) {
  TDlopenEngineLoader loader;
  const std::string notALibrary = std::string(VELARIN_TEST_FIXTURES) + "/../CMakeLists.txt";
  for (const std::string& path : {std::string("/nonexistent/libvelarin-engine.so"), std::string(), notALibrary,
                                  std::string("libz.so.1")}) {  // a library without the entry point
    SCOPED_TRACE(path);
    EXPECT_EQ(loader.Load(path), nullptr);
    EXPECT_EQ(loader.Load(path), nullptr);
  }
}

}  // namespace
}  // namespace velarin::platform
