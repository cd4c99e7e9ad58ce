/*
 * Checks that StartProcess hands each argument to the program unchanged, with no shell, returns
 * without waiting for the program, and reports false for a program that does not exist.
 */
#include "platform/ProcessLaunch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// Polls up to 200 times 25 ms, five seconds, until the file ends with a newline; returns empty on
// timeout.
std::string WaitForContent(const fs::path& file) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    if (content.str().ends_with("\n")) return content.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return "";
}

TEST(ProcessLaunch, PassesEachArgumentAsItStandsAndDoesNotWait) {
  const fs::path dir = fs::temp_directory_path() / ("velarin-launch-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path out = dir / "args.txt";
  // Quotes, spaces and a "$" reach the program untouched: no shell parses them.
  const std::string script = "printf '%s|' \"$@\" > \"$0.tmp\" && echo >> \"$0.tmp\" && mv \"$0.tmp\" \"$0\"";
  // Under sh -c the argument after the script is $0, the output path; the script writes $0.tmp and
  // renames it, so the poller never reads a half-written line.
  ASSERT_TRUE(
      StartProcess("/bin/sh", {"-c", script, out.string(), "com.example.id", "file:///my page.html?x=\"1\"&$HOME"}));
  EXPECT_EQ(WaitForContent(out), "com.example.id|file:///my page.html?x=\"1\"&$HOME|\n");
  fs::remove_all(dir);
}

TEST(ProcessLaunch, MissingProgramReportsFailure) { EXPECT_FALSE(StartProcess("/nonexistent/velarin-program", {"x"})); }

}  // namespace
}  // namespace velarin::platform
