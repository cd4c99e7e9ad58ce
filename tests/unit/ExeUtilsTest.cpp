/*
 * Tests how `TExeUtils` appends a ZIP file to an executable and reads it back, either into a byte
 * stream or into a separate file. The fixture writes a clean runtime image and a pattern-filled
 * ZIP into a temporary folder. Each test then drives one `TExeUtils` on that runtime through
 * append, detection, read and extract. `TProgress` hooks the progress callbacks so block counts
 * and senders can be checked. Failing cases must leave the executable, the stream and the output
 * path as they were, including when files are cut short during a copy and when the payload is 4
 * GiB.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/payload/ExeUtils.h"
#include "tests/unit/ExeImageBuilders.h"

namespace velarin::test {
namespace {

namespace fs = std::filesystem;

// Records the progress events of one operation.
struct TProgress {
  // Each value passed to `OnProgressMax`, in order.
  std::vector<std::int64_t> Max;
  std::vector<std::int64_t> Pos;
  // Filled by both callbacks, so it holds one entry per event of either kind.
  std::vector<const TExeUtils*> Senders;

  // Replaces any handlers already set on `utils`, so a later `Attach` stops this recorder. The
  // lambdas capture `this`, so the recorder must outlive every event it receives.
  void Attach(TExeUtils& utils) {
    utils.OnProgressMax = [this](TExeUtils& sender, std::int64_t max) {
      Max.push_back(max);
      Senders.push_back(&sender);
    };
    utils.OnProgressPos = [this](TExeUtils& sender, std::int64_t pos) {
      Pos.push_back(pos);
      Senders.push_back(&sender);
    };
  }
};

class ExeUtilsTest : public ::testing::Test {
protected:
  // A clean runtime copy and a ZIP file of `zipSize` bytes beside it.
  void Prepare(const TBytes& runtime, std::size_t zipSize) {
    FRuntime = runtime;
    // The pattern is seeded with the size.
    FZip = PatternBytes(zipSize, static_cast<std::uint32_t>(zipSize));
    WriteFile(FExePath, FRuntime);
    WriteFile(FZipPath, FZip);
  }

  static TBytes Concat(TBytes a, const TBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  TTempDir FDir;
  // These members are declared after `FDir`, so the folder exists by the time they are built from
  // it.
  fs::path FExePath = FDir / "app";
  fs::path FZipPath = FDir / "app.zip";
  fs::path FOutPath = FDir / "out.zip";
  TBytes FRuntime;
  TBytes FZip;
};

TEST_F(ExeUtilsTest, ArchiveComesBackByteForByteFromEveryKindOfExecutable) {
  struct TCase {
    std::string Name;
    TBytes Runtime;
    std::size_t ZipSize;
  };
  // The block positions in the progress test show a 10240-byte block. So 10240 bytes is exactly
  // one block, and 70001 bytes takes seven blocks, the last one partial.
  const std::vector<TCase> cases{
      {"ELF64 LE, one byte", BuildElf(StandardElf(true, false)), 1},
      {"ELF64 LE, one block exactly", BuildElf(StandardElf(true, false)), 10240},
      {"ELF32 BE, several blocks", BuildElf(StandardElf(false, true)), 70001},
      {"PE, several blocks", BuildPe(StandardPe()), 30000},
  };
  for (const auto& c : cases) {
    Prepare(c.Runtime, c.ZipSize);
    TExeUtils utils(FExePath);
    ASSERT_FALSE(utils.ExeHasAttachedStub()) << c.Name;
    ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath)) << c.Name;
    EXPECT_EQ(ReadFile(FExePath), Concat(FRuntime, FZip)) << c.Name;
    EXPECT_TRUE(utils.ExeHasAttachedStub()) << c.Name;

    // The stream is not empty, which shows that the read appends after the existing bytes rather
    // than replacing them.
    TBytes stream{9, 8, 7};
    ASSERT_TRUE(utils.GetZipFromExe(stream)) << c.Name;
    EXPECT_EQ(stream, Concat({9, 8, 7}, FZip)) << c.Name;

    ASSERT_TRUE(utils.ExtractZipFromExe(FOutPath)) << c.Name;
    EXPECT_EQ(ReadFile(FOutPath), FZip) << c.Name;
  }
}

TEST_F(ExeUtilsTest, ProgressCountsEveryBlockOfEachCopy) {
  Prepare(BuildElf(StandardElf(true, false)), 25000);
  // 25000 bytes copy as 10240 + 10240 + 4520, so the positions run 10240, 20480, 25000.
  const std::vector<std::int64_t> blocks{10240, 20480, 25000};
  TExeUtils utils(FExePath);

  TProgress append;
  append.Attach(utils);
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  EXPECT_EQ(append.Max, std::vector<std::int64_t>{25000});
  EXPECT_EQ(append.Pos, blocks);
  // One maximum event plus three position events makes four senders, each the same `utils`.
  EXPECT_EQ(append.Senders, std::vector<const TExeUtils*>(4, &utils));

  // Re-attaching replaces the handlers, so each recorder sees only its own operation.
  TProgress get;
  get.Attach(utils);
  TBytes stream;
  ASSERT_TRUE(utils.GetZipFromExe(stream));
  EXPECT_EQ(get.Max, std::vector<std::int64_t>{25000});
  EXPECT_EQ(get.Pos, blocks);

  TProgress extract;
  extract.Attach(utils);
  ASSERT_TRUE(utils.ExtractZipFromExe(FOutPath));
  EXPECT_EQ(extract.Max, std::vector<std::int64_t>{25000});
  EXPECT_EQ(extract.Pos, blocks);
}

TEST_F(ExeUtilsTest, CleanRuntimeHasNoPayload) {
  Prepare(BuildElf(StandardElf(true, false)), 100);
  TExeUtils utils(FExePath);
  TProgress progress;
  progress.Attach(utils);
  EXPECT_FALSE(utils.ExeHasAttachedStub());
  TBytes stream{1};
  EXPECT_FALSE(utils.GetZipFromExe(stream));
  EXPECT_EQ(stream, TBytes{1});
  EXPECT_FALSE(utils.ExtractZipFromExe(FOutPath));
  EXPECT_FALSE(fs::exists(FOutPath));
  // With no payload, no copy is started, so no progress event fires.
  EXPECT_TRUE(progress.Max.empty());
}

TEST_F(ExeUtilsTest, EmptyZipLeavesTheExecutableUnchanged) {
  Prepare(BuildElf(StandardElf(true, false)), 0);
  TExeUtils utils(FExePath);
  // Appending nothing still succeeds. The file keeps its exact bytes, so no payload is detected
  // afterwards.
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  EXPECT_EQ(ReadFile(FExePath), FRuntime);
  EXPECT_FALSE(utils.ExeHasAttachedStub());
}

TEST_F(ExeUtilsTest, AppendingTwiceKeepsTheOldDataBeforeTheNewArchive) {
  Prepare(BuildElf(StandardElf(true, false)), 5000);
  const TBytes first = FZip;
  TExeUtils utils(FExePath);
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  const TBytes second = PatternBytes(12000, 99);
  WriteFile(FZipPath, second);
  // The image end stays at the runtime's end, so the payload read back spans both archives.
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  TBytes stream;
  ASSERT_TRUE(utils.GetZipFromExe(stream));
  EXPECT_EQ(stream, Concat(first, second));
}

TEST_F(ExeUtilsTest, AppendFailsWhenAFileCannotBeOpened) {
  Prepare(BuildElf(StandardElf(true, false)), 100);
  struct TCase {
    std::string Name;
    fs::path Zip;
    fs::path Exe;
  };
  const std::vector<TCase> cases{
      {"missing ZIP", FDir / "missing.zip", FExePath},
      {"ZIP is a folder", FDir / "", FExePath},
      {"missing executable", FZipPath, FDir / "missing"},
      {"executable is a folder", FZipPath, FDir / ""},
  };
  TExeUtils utils(FExePath);
  for (const auto& c : cases) {
    EXPECT_FALSE(utils.AppendZipToExe(c.Zip, c.Exe)) << c.Name;
    // No failed append may touch the real executable.
    EXPECT_EQ(ReadFile(FExePath), FRuntime) << c.Name;
  }
  // A failed append must not create the missing executable.
  EXPECT_FALSE(fs::exists(FDir / "missing"));
}

TEST_F(ExeUtilsTest, ExtractNeverOverwritesTheExecutableOrWritesWhereItCannot) {
  Prepare(BuildElf(StandardElf(true, false)), 3000);
  TExeUtils utils(FExePath);
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  const TBytes packed = ReadFile(FExePath);
  // Extracting onto the executable itself must be refused and leave it intact.
  EXPECT_FALSE(utils.ExtractZipFromExe(FExePath));
  EXPECT_EQ(ReadFile(FExePath), packed);
  // The output's parent folder does not exist.
  EXPECT_FALSE(utils.ExtractZipFromExe(FDir / "no-such-folder" / "out.zip"));
}

// The file is cut short after the copy has been measured: every copy must notice the short
// read and leave its destination as it was.
TEST_F(ExeUtilsTest, SourceShrinkingDuringTheCopyFails) {
  Prepare(BuildElf(StandardElf(true, false)), 30000);
  TExeUtils utils(FExePath);
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  // Cuts the file to the runtime plus 10 of the 30000 payload bytes. It runs from `OnProgressMax`,
  // after the copy has measured the payload.
  const auto shrinkExe = [this](TExeUtils&, std::int64_t) { fs::resize_file(FExePath, FRuntime.size() + 10); };

  utils.OnProgressMax = shrinkExe;
  TBytes stream{5};
  EXPECT_FALSE(utils.GetZipFromExe(stream));
  EXPECT_EQ(stream, TBytes{5});

  // Appends again to restore a payload long enough to shrink.
  ASSERT_TRUE(utils.AppendZipToExe(FZipPath, FExePath));
  utils.OnProgressMax = shrinkExe;
  EXPECT_FALSE(utils.ExtractZipFromExe(FOutPath));
  EXPECT_FALSE(fs::exists(FOutPath));

  // A clean runtime again. This time the ZIP is cut from 30000 to 15000 bytes while the append
  // copies it.
  WriteFile(FExePath, FRuntime);
  utils.OnProgressMax = [this](TExeUtils&, std::int64_t) { fs::resize_file(FZipPath, 15000); };
  EXPECT_FALSE(utils.AppendZipToExe(FZipPath, FExePath));
  EXPECT_EQ(ReadFile(FExePath), FRuntime);
}

// A sparse file keeps this cheap: the payload is measured, never read.
TEST_F(ExeUtilsTest, PayloadOfFourGiBIsMeasuredInFull) {
  Prepare(BuildElf(StandardElf(true, false)), 0);
  constexpr std::uint64_t kPayload = std::uint64_t{1} << 32;  // 0 when cut to 32 bits
  std::error_code error;
  // Growing the file with `resize_file` leaves a hole, so no 4 GiB are written.
  fs::resize_file(FExePath, FRuntime.size() + kPayload, error);
  if (error) GTEST_SKIP() << "no room for a sparse file: " << error.message();

  EXPECT_EQ(TExeUtils::GetPathFileSize(FExePath), static_cast<std::int64_t>(FRuntime.size() + kPayload));
  // The image end stays at the runtime's size, so the whole 2^32 bytes are payload.
  EXPECT_EQ(TExeUtils::GetFileImageEnd(FExePath), std::optional<std::uint64_t>(FRuntime.size()));
  TExeUtils utils(FExePath);
  EXPECT_TRUE(utils.ExeHasAttachedStub());

  // Shrinking the file from the progress event stops the copy after the size was reported.
  std::vector<std::int64_t> max;
  utils.OnProgressMax = [&](TExeUtils&, std::int64_t value) {
    max.push_back(value);
    // Leaves one payload byte, so the extract fails right after reporting the full 2^32-byte size.
    fs::resize_file(FExePath, FRuntime.size() + 1);
  };
  EXPECT_FALSE(utils.ExtractZipFromExe(FOutPath));
  // The reported maximum is the full 2^32 bytes, which a 32-bit size would have cut to 0.
  EXPECT_EQ(max, std::vector<std::int64_t>{static_cast<std::int64_t>(kPayload)});
}

}  // namespace
}  // namespace velarin::test
