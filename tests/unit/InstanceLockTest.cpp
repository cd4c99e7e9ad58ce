/*
 * Tests TInstanceLock, which gives one process at a time a lock per identifier through a file in
 * the runtime folder. Each fixture makes a fresh temporary folder and points XDG_RUNTIME_DIR at
 * it, and TEnvironmentVariable puts the earlier value back afterwards. Refusal is observed from
 * forked children, which return the lock state as their exit code. The tests cover file naming,
 * the TMPDIR fallback, moves and destruction, a holder killed by a signal, programs started by
 * exec, and lock places that cannot be used.
 */
#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/InstanceLock.h"

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;
using enum TInstanceLock::TState;

// Runs body in a child process and returns its exit code (-1 when it did not exit normally).
int RunInChild(const std::function<int()>& body) {
  // The child leaves through _exit, so it skips atexit handlers and the static destructors of the
  // copied test state.
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  // Failure to fork, failure to wait, or a child ended by a signal all give -1.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int AcquireInChild(const std::string& appId) {
  // Only the low 8 bits of an exit code reach the parent through WEXITSTATUS, so the state must
  // fit in them.
  return RunInChild([&appId] { return static_cast<int>(TInstanceLock::Acquire(appId).State()); });
}

// Sets or removes one environment variable and puts the earlier value back when destroyed.
class TEnvironmentVariable {
public:
  TEnvironmentVariable(const char* name, const char* value) : FName(name) {
    // The value is copied before Set, because setenv may overwrite the string that getenv
    // returned.
    if (const char* saved = std::getenv(name)) FSaved = saved;
    Set(value);
  }
  TEnvironmentVariable(const TEnvironmentVariable&) = delete;
  TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;
  // If the variable did not exist before, it is removed again rather than set to an empty value.
  ~TEnvironmentVariable() { Set(FSaved ? FSaved->c_str() : nullptr); }

  // Set is const so tests can change the variable through the fixture's const member.
  void Set(const char* value) const {
    if (value) {
      setenv(FName, value, 1);
    } else {
      unsetenv(FName);
    }
  }

private:
  // Only the pointer is kept, so the name must outlive the object; every caller here passes a
  // string literal.
  const char* FName;
  std::optional<std::string> FSaved;
};

std::string MakeTemporaryFolder() {
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern becomes the path of the created
  // folder.
  std::string pattern = (fs::temp_directory_path() / "velarin-lock-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Each test gets its own runtime folder.
class InstanceLockTest : public ::testing::Test {
protected:
  // An empty path means mkdtemp failed, and the test stops before it uses the folder.
  void SetUp() override { ASSERT_FALSE(FRuntimeDir.empty()); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(FRuntimeDir, ignored);
  }

  const std::string FRuntimeDir = MakeTemporaryFolder();
  // Members are initialised in declaration order, so the folder exists before its path is
  // exported, and the variable is restored before the string is destroyed.
  const TEnvironmentVariable FRuntimeDirVariable{"XDG_RUNTIME_DIR", FRuntimeDir.c_str()};
};

TEST_F(InstanceLockTest, EveryIdentifierGetsItsOwnFileInsideTheFolder) {
  // The identifiers differ only by case, by a slash or its escaped forms, or hold a path-climbing
  // sequence, an embedded NUL or 5000 characters; each one must still map to a distinct file
  // directly in the folder whose name fits in 255 bytes.
  const std::vector<std::string> ids = {"com.example.App",
                                        "com.example.app",
                                        "a/b",
                                        "a_b",
                                        "a%2Fb",
                                        "ab",
                                        "../../etc/passwd",
                                        "",
                                        std::string("x\0y", 3),
                                        "x",
                                        std::string(5000, 'n')};
  std::set<fs::path> paths;
  for (const std::string& id : ids) {
    const fs::path path = TInstanceLock::LockFilePath(id);
    EXPECT_EQ(path.parent_path(), fs::path(FRuntimeDir)) << id;
    EXPECT_LE(path.filename().string().size(), 255u) << id;
    paths.insert(path);
    // The temporary lock is destroyed at the end of the statement, so each identifier's lock is
    // released before the next one is tried.
    EXPECT_EQ(TInstanceLock::Acquire(id).State(), Acquired) << id;
  }
  // The set reaches the list's size only if no two identifiers shared a path.
  EXPECT_EQ(paths.size(), ids.size());
  EXPECT_EQ(TInstanceLock::LockFilePath("com.example.App"), TInstanceLock::LockFilePath("com.example.App"));
}

TEST_F(InstanceLockTest, FallsBackToTheTemporaryFolderWithoutAnAbsoluteRuntimeFolder) {
  // TMPDIR points at the fixture's folder so the fallback lands where the assertion expects; an
  // unset, relative or empty runtime folder must all lead to it.
  const TEnvironmentVariable temporaryFolder("TMPDIR", FRuntimeDir.c_str());
  for (const char* runtimeDir : {static_cast<const char*>(nullptr), "relative/folder", ""}) {
    FRuntimeDirVariable.Set(runtimeDir);
    EXPECT_EQ(TInstanceLock::LockFilePath("id").parent_path(), fs::path(FRuntimeDir));
  }
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedWhileTheLockIsHeld) {
  // The optional lets reset() destroy the moved-from object partway through the test.
  std::optional<TInstanceLock> lock(TInstanceLock::Acquire("com.example.app"));
  ASSERT_EQ(lock->State(), Acquired);

  EXPECT_EQ(AcquireInChild("com.example.app"), static_cast<int>(HeldByAnotherProcess));
  // Identifiers that differ only in letter case get separate locks.
  EXPECT_EQ(AcquireInChild("com.example.App"), static_cast<int>(Acquired));

  // Moving keeps the lock; destroying releases it.
  TInstanceLock moved = std::move(*lock);
  lock.reset();
  EXPECT_EQ(AcquireInChild("com.example.app"), static_cast<int>(HeldByAnotherProcess));
  { const TInstanceLock released = std::move(moved); }
  EXPECT_EQ(AcquireInChild("com.example.app"), static_cast<int>(Acquired));
}

TEST_F(InstanceLockTest, TheLockDiesWithItsProcess) {
  // The pipe makes the parent wait until the holder has acquired the lock before testing it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const TInstanceLock lock = TInstanceLock::Acquire("com.example.app");
    const char state = static_cast<char>(lock.State());
    if (write(ready[1], &state, 1) != 1) _exit(1);
    // pause keeps the holder alive, still holding the lock, until the SIGKILL below.
    pause();
    _exit(0);
  }
  close(ready[1]);
  char holderState = -1;
  // The parent closed its write end first, so if the child dies without writing, read returns 0
  // instead of blocking.
  ASSERT_EQ(read(ready[0], &holderState, 1), 1);
  close(ready[0]);
  EXPECT_EQ(holderState, static_cast<char>(Acquired));

  EXPECT_EQ(TInstanceLock::Acquire("com.example.app").State(), HeldByAnotherProcess);
  // SIGKILL runs no destructor, so the later Acquire shows the lock goes away with the process
  // itself.
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(TInstanceLock::Acquire("com.example.app").State(), Acquired);
}

TEST_F(InstanceLockTest, ProgramsStartedByTheHolderDoNotKeepTheLock) {
  std::optional<TInstanceLock> lock(TInstanceLock::Acquire("com.example.app"));
  ASSERT_EQ(lock->State(), Acquired);
  // Until exec the forked child shares the lock; the pipe's end closes at exec.
  int started[2];
  // With O_CLOEXEC the child's write end closes at exec or exit, so the read below returning 0
  // means the child has started the program or died.
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(started[1]);
  char ignored;
  ASSERT_EQ(read(started[0], &ignored, 1), 0);
  close(started[0]);
  // The parent releases only after the child is running the other program, so success below means
  // that program does not hold the lock.
  lock.reset();
  EXPECT_EQ(AcquireInChild("com.example.app"), static_cast<int>(Acquired));
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
}

TEST_F(InstanceLockTest, AnUnusableLockPlaceLetsTheStartContinue) {
  const std::string id = "com.example.app";
  const fs::path path = TInstanceLock::LockFilePath(id);

  // A folder at the lock path cannot be opened as a file, so Acquire reports Unavailable.
  fs::create_directory(path);  // a folder where the file belongs
  EXPECT_EQ(TInstanceLock::Acquire(id).State(), Unavailable);
  fs::remove(path);

  // A dangling link sits at the lock path; the check below shows that Acquire did not create its
  // target.
  fs::create_symlink(FRuntimeDir + "/elsewhere", path);  // never followed
  EXPECT_EQ(TInstanceLock::Acquire(id).State(), Unavailable);
  EXPECT_FALSE(fs::exists(FRuntimeDir + "/elsewhere"));
  fs::remove(path);

  // A runtime folder that does not exist also gives Unavailable.
  FRuntimeDirVariable.Set((FRuntimeDir + "/missing").c_str());
  EXPECT_EQ(TInstanceLock::Acquire(id).State(), Unavailable);
}

}  // namespace
}  // namespace velarin::platform
