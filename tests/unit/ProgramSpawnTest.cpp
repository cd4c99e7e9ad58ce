// Starting programs without a shell: what counts as a program, and that a file the kernel
// cannot start is never handed to /bin/sh.

#include "platform/linux/ProgramSpawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/SysUtils.h"

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder with a random name under the resolved temp path; the constructor
// makes it and the destructor removes it, ignoring errors.
class ProgramSpawn : public ::testing::Test {
protected:
  ProgramSpawn() { fs::create_directories(Dir); }
  ~ProgramSpawn() override {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }

  // Writes the content in binary mode and then sets exactly the given permissions; the temporary
  // stream closes at the end of its statement, before the permissions change.
  std::string Write(const std::string& name, const std::string& content, fs::perms perms) const {
    const fs::path file = Dir / name;
    std::ofstream(file, std::ios::binary) << content;
    fs::permissions(file, perms);
    return file.string();
  }

  // Shell text that leaves a marker file when a shell runs it.
  std::string MarkerScript() const { return "touch '" + Marker.string() + "'\n"; }

  // Resolved with canonical so that Dir matches what pwd prints in the child; Dir is declared
  // before Marker, which is built from it.
  const fs::path Dir =
      fs::canonical(fs::temp_directory_path()) / ("velarin-spawn-" + std::to_string(std::random_device{}()));
  const fs::path Marker = Dir / "marker";
};

// Retries waitpid when a signal interrupts it; a result of 0 means the child exited with code 0.
int WaitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST_F(ProgramSpawn, ProgramsAreElfImagesAndScriptsWithTheExecuteBit) {
  const auto all = fs::perms::owner_all;
  const auto readWrite = fs::perms::owner_read | fs::perms::owner_write;
  // The execute bit alone does not make a program: text without "#!" and an empty file are
  // refused, as are a script without the bit, a folder and a missing path.
  const struct {
    std::string Path;
    bool Program;
  } cases[] = {
      {"/bin/true", true},
      {Write("script", "#!/bin/sh\nexit 0\n", all), true},
      {Write("notes.txt", MarkerScript(), all), false},
      {Write("empty", "", all), false},
      {Write("not-executable", "#!/bin/sh\n", readWrite), false},
      {Dir.string(), false},
      {(Dir / "missing").string(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProgramFile(c.Path), c.Program) << c.Path;
}

// The kernel refuses the text file, and the absent marker shows that no shell ran it as a script
// either.
TEST_F(ProgramSpawn, AFileTheKernelCannotStartIsNeverRunByAShell) {
  const std::string document = Write("notes.txt", MarkerScript(), fs::perms::owner_all);
  EXPECT_EQ(SpawnProgram({document}), std::nullopt);
  EXPECT_EQ(TSysUtils::LastErrorText(), "Exec format error");
  EXPECT_FALSE(fs::exists(Marker));
}

TEST_F(ProgramSpawn, TheChildGetsTheWorkingFolderOutputAndOnlyTheStandardDescriptors) {
  const std::string output = (Dir / "output").string();
  // O_CLOEXEC keeps this descriptor out of the child except as its standard output and error, as
  // the "0 1 2 3" list and the "err" line in the file show; cat adds nothing, so standard input
  // yields no data.
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  TSpawnOptions options;
  options.WorkingDir = Dir.string();
  options.OutputFd = out;
  // The descriptors the child has open, its folder, and what it reads.
  const auto pid = SpawnProgram({"/bin/sh", "-c", "echo $(ls /proc/self/fd); pwd; cat; echo err >&2"}, options);
  close(out);
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(WaitStatus(*pid), 0);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 3 is the descriptor ls opens to read the folder.
  EXPECT_EQ(text, "0 1 2 3\n" + Dir.string() + "\nerr\n");

  // A working folder that does not exist makes the spawn fail with the error of the missing
  // folder.
  options.WorkingDir = (Dir / "missing").string();
  EXPECT_EQ(SpawnProgram({"/bin/true"}, options), std::nullopt);
  EXPECT_EQ(TSysUtils::LastErrorText(), "No such file or directory");
}

}  // namespace
}  // namespace velarin::platform
