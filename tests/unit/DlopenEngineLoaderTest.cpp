/*
 * Checks that TDlopenEngineLoader returns no engine for files that are not engine modules. It also
 * checks that a module built for another engine interface is refused without being called, leaving
 * an error text that names the interface.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/SysUtils.h"
#include "platform/linux/DlopenEngineLoader.h"

namespace velarin::platform {
namespace {

TEST(DlopenEngineLoaderTest, FilesThatAreNoEngineModuleGiveNothingEveryTime) {
  TDlopenEngineLoader loader;
  // A plain text file from the source tree, so loading fails at the library format itself.
  const std::string notALibrary = std::string(VELARIN_TEST_FIXTURES) + "/../CMakeLists.txt";
  for (const std::string& path : {std::string("/nonexistent/libvelarin-engine.so"), std::string(), notALibrary,
                                  std::string("libz.so.1")}) {  // a library without the entry point
    SCOPED_TRACE(path);
    // Loading twice shows that a failed path gives nothing again rather than a result kept from
    // the first attempt.
    EXPECT_EQ(loader.Load(path), nullptr);
    EXPECT_EQ(loader.Load(path), nullptr);
  }
}

// The foreign module's entry point aborts: reaching it ends the test program.
TEST(DlopenEngineLoaderTest, AModuleOfAnotherInterfaceVersionIsNeverCalled) {
  TDlopenEngineLoader loader;
  EXPECT_EQ(loader.Load(VELARIN_FOREIGN_ENGINE_MODULE), nullptr);
  // The installation check refuses the same module and records why in the last error text.
  EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(VELARIN_FOREIGN_ENGINE_MODULE));
  EXPECT_NE(TSysUtils::LastErrorText().find("engine interface"), std::string::npos) << TSysUtils::LastErrorText();
}

}  // namespace
}  // namespace velarin::platform
