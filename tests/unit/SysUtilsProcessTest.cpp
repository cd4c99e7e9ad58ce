// Programs, commands and the engine check of TSysUtils, on real processes.

#include "platform/SysUtils.h"

#include <dlfcn.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace velarin {
namespace {

namespace fs = std::filesystem;

// The temporary path is canonical so it matches what pwd prints even when the system temporary
// folder is reached through a link.
class TTempDir {
public:
  TTempDir()
      : Path(fs::canonical(fs::temp_directory_path()) /
             ("velarin-sysutils-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(Path);
  }
  ~TTempDir() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  // Writes an executable script.
  std::string Script(const std::string& name, const std::string& body) const {
    const fs::path file = Path / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    // owner_all sets read, write and execute for the owner only and replaces the other permission
    // bits.
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
  }

  fs::path Path;
};

// Restores the earlier value, or unsets the variable, when destroyed; FName is kept as a pointer,
// so the name must outlive the object, as string literals do.
class TEnvironmentVariable {
public:
  TEnvironmentVariable(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FSaved = old;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironmentVariable() {
    if (FSaved) {
      setenv(FName, FSaved->c_str(), 1);
    } else {
      unsetenv(FName);
    }
  }

private:
  const char* FName;
  std::optional<std::string> FSaved;
};

std::string WaitForFile(const fs::path& file) {
  // Polls up to 400 times 25 ms, 10 seconds; if the file never appears the stream fails and the
  // result is empty text.
  for (int i = 0; i < 400 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(SysUtilsCommand, ReturnsStandardOutputAndErrorAsWritten) {
  // Standard error is merged with standard output in the order written, a nonzero exit still
  // returns what was printed, and quotes, backslashes and a NUL byte come back unchanged.
  const struct {
    std::string Command;
    std::string Output;
  } cases[] = {
      {"echo hello", "hello\n"},
      {R"(printf '%s' 'say "hi" to C:\dir\ and \\server')", R"(say "hi" to C:\dir\ and \\server)"},
      {"echo a; echo b >&2; echo c", "a\nb\nc\n"},
      {"echo partial; exit 3", "partial\n"},
      {R"(printf 'a\000b\n')", std::string("a\0b\n", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(TSysUtils::GetDosOutput(c.Command, "", false), c.Output) << c.Command;
}

TEST(SysUtilsCommand, RunsInTheWorkingFolderAndNotAtAllWhenItIsMissing) {
  const TTempDir dir;
  EXPECT_EQ(TSysUtils::GetDosOutput("pwd", dir.Path.string(), true), dir.Path.string() + "\n");
  // When the working folder is missing the command does not run, so even echo gives empty output.
  EXPECT_EQ(TSysUtils::GetDosOutput("echo ran", (dir.Path / "missing").string(), false), "");
}

TEST(SysUtilsCommand, UnknownCommandGivesTheShellsText) {
  const std::string output = TSysUtils::GetDosOutput("velarin-no-such-command", "", false);
  EXPECT_NE(output.find("velarin-no-such-command"), std::string::npos) << output;
  EXPECT_NE(output.find("not found"), std::string::npos) << output;
}

TEST(SysUtilsCommand, LargeOutputComesBackWholeWithCharactersSplitAcrossReadsIntact) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  // "é" straddles the first 64 KiB the pipe delivers.
  EXPECT_EQ(TSysUtils::GetDosOutput(R"(head -c 65535 /dev/zero | tr '\000' a; printf '\303\251')", "", false),
            std::string(65535, 'a') + "\xC3\xA9");

  std::string expected;
  while (expected.size() < std::size_t{3} * 1024 * 1024) expected += "0123456789abcde\n";
  // Using == inside EXPECT_TRUE keeps a failure from printing both 3 MiB strings.
  EXPECT_TRUE(TSysUtils::GetDosOutput("yes 0123456789abcde | head -c 3145728", "", false) == expected);
  std::setlocale(LC_ALL, saved.c_str());
}

// LastErrorText gives the system's text for the failure, here a missing file.
TEST(SysUtilsShellExec, MissingPathFailsWithTheSystemsReason) {
  const TTempDir dir;
  EXPECT_FALSE(TSysUtils::ShellExec((dir.Path / "missing.txt").string(), ""));
  EXPECT_EQ(TSysUtils::LastErrorText(), "No such file or directory");
  EXPECT_FALSE(TSysUtils::ShellOpen((dir.Path / "missing.txt").string()));
  EXPECT_EQ(TSysUtils::LastErrorText(), "No such file or directory");
}

TEST(SysUtilsShellExec, StartsProgramsWithArgumentsThatNoShellInterprets) {
  const TTempDir dir;
  // Writes one argument per line, then moves the file into place in one step.
  const std::string record = dir.Script("velarin-record", R"(printf '%s\n' "$@" > "$0.part" && mv "$0.part" "$0.$1")");

  // The script writes its arguments into a ".part" file and renames it, so WaitForFile never reads
  // half a file; the final name ends in the first argument. Quotes and backslashes group the
  // words, while the single-quoted "$(touch pwned)" arrives as literal text and is never run.
  ASSERT_TRUE(TSysUtils::ShellExec(record, R"(path a "b c" '$(touch pwned)' d\ e)"));
  EXPECT_EQ(WaitForFile(record + ".path"), "path\na\nb c\n$(touch pwned)\nd e\n");

  // A bare name is looked up on PATH.
  const TEnvironmentVariable path("PATH", dir.Path.string() + ":" + std::getenv("PATH"));
  ASSERT_TRUE(TSysUtils::ShellExec("velarin-record", "name 'x y'"));
  EXPECT_EQ(WaitForFile(record + ".name"), "name\nx y\n");
  // Had a shell run the command substitution, touch would have left pwned in the working folder.
  EXPECT_FALSE(fs::exists("pwned"));

  // An unmatched quote makes splitting the arguments fail, so nothing starts and an error text is
  // set.
  EXPECT_FALSE(TSysUtils::ShellExec(record, R"(unmatched "quote)"));
  EXPECT_NE(TSysUtils::LastErrorText(), "");
}

TEST(SysUtilsEngineCheck, OnlyAnEngineModuleCounts) {
  const TTempDir dir;
  std::ofstream(dir.Path / "libtext.so") << "not a library";
  Dl_info glib{};
  // dladdr finds the file of the loaded GLib library that holds g_strdup: a real shared library
  // that still must not count.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&g_strdup), &glib), 0);
  for (const std::string& path : {(dir.Path / "missing.so").string(), (dir.Path / "libtext.so").string(),
                                  std::string(glib.dli_fname), std::string()}) {
    EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(path)) << path;
  }
}

class SysUtilsAdmin : public ::testing::Test {
protected:
  // pkexec is found on PATH; the fake one runs the program as it is or answers like pkexec.
  void FakePkexec(const std::string& body) { Dir.Script("pkexec", body); }

  TTempDir Dir;
  // Dir is declared first and so built first, which lets Path prepend its folder; the fake pkexec
  // there is found before any real one, and PATH is restored after each test.
  TEnvironmentVariable Path{"PATH", Dir.Path.string() + ":" + std::getenv("PATH")};
};

TEST_F(SysUtilsAdmin, ReturnsTheExitCodeWhileTheMainLoopRuns) {
  FakePkexec(R"(exec "$@")");
  const std::string flag = (Dir.Path / "flag").string();
  // The program ends only once a timer of the main loop has run during the wait.
  struct TTimer {
    std::string Flag;
    bool Fired = false;
  } timer{flag};
  // The program loops until the flag file exists, and only this timer creates it, so the wait must
  // run the GLib main loop for the exit code 3 to come back.
  const guint source = g_timeout_add(
      1,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<TTimer*>(data);
        std::ofstream(t->Flag) << "x";
        t->Fired = true;
        return G_SOURCE_REMOVE;
      },
      &timer);

  const std::string waitForFlag = "-c 'while [ ! -e \"" + flag + "\" ]; do sleep 0.01; done; exit 3'";
  EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait("/bin/sh", waitForFlag), 3u);
  EXPECT_TRUE(timer.Fired);
  // A fired source already removed itself by returning G_SOURCE_REMOVE; an unfired one is removed
  // so it cannot later reach the timer struct on the stack.
  if (!timer.Fired) g_source_remove(source);
}

TEST_F(SysUtilsAdmin, ARequestToEndStopsTheWaitAndLeavesTheProgramRunning) {
  FakePkexec(R"(exec "$@")");
  const std::string flag = (Dir.Path / "flag").string();
  const std::string done = (Dir.Path / "done").string();
  const std::string waitForFlag = "-c 'while [ ! -e \"" + flag + "\" ]; do sleep 0.01; done; touch \"" + done + "\"'";
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // Raised from the main loop once the wait runs, as a session ending or Ctrl+C would.
    struct TRaise {
      int Signal;
      bool Fired = false;
    } raiser{signal};
    const guint source = g_timeout_add(
        1,
        [](gpointer data) -> gboolean {
          auto* r = static_cast<TRaise*>(data);
          r->Fired = true;
          raise(r->Signal);
          return G_SOURCE_REMOVE;
        },
        &raiser);
    // Each signal is raised in this process during the wait; the wait returns kStillActive, and
    // the test process carries on, for SIGTERM, SIGINT and SIGHUP alike.
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait("/bin/sh", waitForFlag), TSysUtils::kStillActive) << signal;
    if (!raiser.Fired) g_source_remove(source);
  }
  // Three programs, one per signal, are still waiting for the flag; creating it lets them touch
  // done, which shows they outlived the ended waits.
  std::ofstream(flag) << "x";
  WaitForFile(done);
  EXPECT_TRUE(fs::exists(done));
}

TEST_F(SysUtilsAdmin, DeclinedOrUnstartedGivesZero) {
  for (const char* answer : {"exit 126", "exit 127"}) {
    FakePkexec(answer);
    // The fake pkexec exits at once with 126 or 127 and never runs the program; both give 0.
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait("/bin/true", ""), 0u) << answer;
  }
  // A PATH naming only a folder that does not exist leaves no pkexec to find, so the call fails
  // with the system's text for a missing file.
  const TEnvironmentVariable noPkexec("PATH", (Dir.Path / "empty").string());
  EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait("/bin/true", ""), 0u);
  EXPECT_EQ(TSysUtils::LastErrorText(), "No such file or directory");
}

}  // namespace
}  // namespace velarin
