/*
 * Checks how the executable reader finds where an ELF or PE image ends, and that only the bytes
 * after that end count as an attached payload. Each case builds an image from the builders'
 * standard description, optionally edited by a callback, writes it to one temporary path and asks
 * `TExeUtils` about that file. Well-formed files must give an exact image end. Damaged or hostile
 * headers must give no payload at all. Randomly mutated headers must never crash the reader, and
 * any payload it reports must match the bytes after the reported end. The last test checks the
 * real built runtime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/payload/ExeUtils.h"
#include "tests/unit/ExeImageBuilders.h"

namespace velarin::test {
namespace {

// Extra bytes appended after an image, so a parser that ignores a broken header would see a
// payload. The mutation test also sizes its file by it.
constexpr std::uint64_t kTrailing = 0x100;

// Starts from the standard ELF description, applies `change` if one was given, and builds the
// bytes. A default-constructed `std::function` is empty, so the `if` skips it.
TBytes Elf(bool is64, bool bigEndian, const std::function<void(TElfDesc&)>& change = {}) {
  TElfDesc d = StandardElf(is64, bigEndian);
  if (change) change(d);
  return BuildElf(d);
}

// Same as `Elf` for the standard PE description.
TBytes Pe(const std::function<void(TPeDesc&)>& change = {}) {
  TPeDesc d = StandardPe();
  if (change) change(d);
  return BuildPe(d);
}

TEST(ExeImageTest, ImageEndOfWellFormedFiles) {
  struct TCase {
    std::string Name;
    TBytes Bytes;
    std::uint64_t Expected;
  };
  // Each expected value is the offset where the image ends for that layout.
  const std::vector<TCase> cases{
      {"ELF64 LE, section table last", Elf(true, false), 0x400},
      {"ELF32 BE, section table last", Elf(false, true), 0x3A0},
      {"ELF64 BE", Elf(true, true), 0x400},
      {"ELF32 LE", Elf(false, false), 0x3A0},
      {"section data after the section table",
       Elf(true, false,
           [](TElfDesc& d) {
             // Moves section 3 to 0x500 with size 0x100, so it ends at 0x500 + 0x100 = 0x600. The
             // file is grown to 0x600 so the section still fits.
             d.Sections[3] = {kShtProgBits, 0x500, 0x100};
             d.FileSize = 0x600;
           }),
       0x600},
      {"segment reaches furthest",
       Elf(false, true,
           [](TElfDesc& d) {
             // The expected end equals the new file size, 0x700.
             d.Segments[1].FileSize = 0x500;
             d.FileSize = 0x700;
           }),
       0x700},
      {"a wild .bss does not count",
       Elf(true, false,
           [](TElfDesc& d) {
             // Offset plus size would wrap past 2^64. A NOBITS section has no file bytes, so it
             // must be left out and the end stays at 0x400.
             d.Sections[2] = {kShtNoBits, 0xFFFFFFFFFFFF0000, 0xFFFFFFFF};
           }),
       0x400},
      {"extended section and segment counts in section 0",
       Elf(true, false,
           [](TElfDesc& d) {
             // Uses ELF extended numbering: a zero e_shnum takes the section count from section
             // 0's size (4), and e_phnum 0xFFFF takes the segment count from section 0's info (2).
             // The standard end must come out unchanged.
             d.ShNum = 0;
             d.PhNum = 0xFFFF;
             d.Sections[0].Size = 4;
             d.Sections[0].Info = 2;
           }),
       0x400},
      {"no section table",
       Elf(true, false,
           [](TElfDesc& d) {
             // With no section table, only the segments and headers decide the end.
             d.ShOff = 0;
             d.ShNum = 0;
             d.Sections.clear();
           }),
       0x280},
      {"PE", Pe(), 0x600},
      {"PE without sections ends at its section table", Pe([](TPeDesc& d) {
         d.Sections.clear();
         d.NumberOfSections = 0;
       }),
       0x148},
  };
  // Every case overwrites the same file, so each read sees only that case's bytes.
  TTempDir dir;
  const auto path = dir / "exe";
  for (const auto& c : cases) {
    WriteFile(path, c.Bytes);
    EXPECT_EQ(TExeUtils::GetFileImageEnd(path), std::optional<std::uint64_t>(c.Expected)) << c.Name;
  }
}

// Each file carries trailing bytes, so a parser that skips a lying header would find a payload.
TEST(ExeImageTest, HostileFilesHaveNoPayload) {
  struct TCase {
    std::string Name;
    std::optional<TBytes> Bytes;  // empty: no file at all
  };
  // Pads with 0xAB so each hostile image has `kTrailing` bytes after it.
  const auto trailing = [](TBytes bytes) {
    bytes.resize(bytes.size() + kTrailing, 0xAB);
    return bytes;
  };
  // Hostile ELF64 and PE images, each carrying the trailing bytes.
  const auto elf64 = [&](const std::function<void(TElfDesc&)>& change) { return trailing(Elf(true, false, change)); };
  const auto pe = [&](const std::function<void(TPeDesc&)>& change) { return trailing(Pe(change)); };
  const auto withByte = [](TBytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // Forty bytes is shorter than the 64-byte ELF64 header.
  TBytes truncated = Elf(true, false);
  truncated.resize(40);
  TBytes randomBytes = PatternBytes(4096, 7);
  // A zero first byte matches neither the ELF magic (0x7F) nor "MZ", so no format is recognised.
  randomBytes[0] = 0;

  const std::vector<TCase> cases{
      {"missing file", std::nullopt},
      {"empty file", TBytes{}},
      {"random bytes", randomBytes},
      {"ELF magic only", TBytes{0x7F, 'E', 'L', 'F'}},
      {"truncated ELF header", truncated},
      {"unknown ELF class", withByte(elf64({}), 4, 3)},
      {"e_shoff past the end", elf64([](TElfDesc& d) { d.ShOff = 0x10000; })},
      {"section count makes the table overflow", elf64([](TElfDesc& d) {
         d.ShNum = 0;
         // At 64 bytes per ELF64 section header, 0x0400000000000001 entries times 0x40 wraps to
         // 0x40, so the table size must be checked before the multiply.
         d.Sections[0].Size = 0x0400000000000001;
       })},
      {"section count runs past the end", elf64([](TElfDesc& d) { d.ShNum = 0xFFFF; })},
      {"section header size too small", elf64([](TElfDesc& d) { d.ShEntSize = 8; })},
      {"section table at offset 0", elf64([](TElfDesc& d) { d.ShOff = 0; })},
      {"section offset + size overflows", elf64([](TElfDesc& d) {
         // 0xFFFFFFFFFFFFFF00 + 0x200 wraps to 0x100 in 64 bits.
         d.Sections[1] = {kShtProgBits, 0xFFFFFFFFFFFFFF00, 0x200};
       })},
      {"section runs past the file", elf64([](TElfDesc& d) { d.Sections[1].Size = 0x100000; })},
      {"section wraps 32 bits in ELF32", trailing(Elf(false, true,
                                                      [](TElfDesc& d) {
                                                        // In ELF32 the fields are 32 bits, and 0xFFFFFF00 +
                                                        // 0x200 wraps to 0x100.
                                                        d.Sections[1] = {kShtProgBits, 0xFFFFFF00, 0x200};
                                                      }))},
      {"segment offset + size overflows", elf64([](TElfDesc& d) {
         // 0xFFFFFFFFFFFFFFF0 + 0x20 wraps to 0x10.
         d.Segments[1] = {0xFFFFFFFFFFFFFFF0, 0x20};
       })},
      {"e_phoff past the end", elf64([](TElfDesc& d) { d.PhOff = 0x10000; })},
      {"extended segment count without a section table", elf64([](TElfDesc& d) {
         // A segment count of 0xFFFF points to section 0 for the real count, but there is no
         // section table to read it from.
         d.ShOff = 0;
         d.ShNum = 0;
         d.PhNum = 0xFFFF;
       })},
      {"MZ only", TBytes{'M', 'Z'}},
      {"PE e_lfanew past the end", pe([](TPeDesc& d) { d.Lfanew = 0x10000; })},
      {"PE e_lfanew at the 32-bit limit", pe([](TPeDesc& d) { d.Lfanew = 0xFFFFFFFC; })},
      {"PE bad signature", pe([](TPeDesc& d) { d.Signature = "PX"; })},
      {"PE NumberOfSections huge", pe([](TPeDesc& d) { d.NumberOfSections = 0xFFFF; })},
      {"PE optional header past the end", pe([](TPeDesc& d) { d.SizeOfOptionalHeader = 0xFFFF; })},
      {"PE section wraps 32 bits", pe([](TPeDesc& d) {
         // 0xFFFFFF00 + 0x200 wraps to 0x100 in 32 bits.
         d.Sections[1] = {0xFFFFFF00, 0x200};
       })},
      {"PE section runs past the file", pe([](TPeDesc& d) { d.Sections[1].SizeOfRawData = 0x10000; })},
  };

  TTempDir dir;
  const auto exePath = dir / "exe";
  const auto zipPath = dir / "out.zip";
  for (const auto& c : cases) {
    // Clears both paths so the missing-file case has no file and the ZIP check sees only this
    // case's output.
    std::filesystem::remove(exePath);
    std::filesystem::remove(zipPath);
    if (c.Bytes) {
      WriteFile(exePath, *c.Bytes);
    }
    TExeUtils utils(exePath);
    EXPECT_FALSE(utils.ExeHasAttachedStub()) << c.Name;
    // Prefilled so the test can check that a failed read leaves the stream untouched.
    TBytes stream{1, 2, 3};
    EXPECT_FALSE(utils.GetZipFromExe(stream)) << c.Name;
    EXPECT_EQ(stream, (TBytes{1, 2, 3})) << c.Name;
    EXPECT_FALSE(utils.ExtractZipFromExe(zipPath)) << c.Name;
    EXPECT_FALSE(std::filesystem::exists(zipPath)) << c.Name;
  }

  // A path ending in a separator names the folder itself, which must count neither as an
  // executable with a payload nor as an image.
  TExeUtils folder(dir / "");
  EXPECT_FALSE(folder.ExeHasAttachedStub());
  EXPECT_FALSE(TExeUtils::GetFileImageEnd(dir / "").has_value());
}

// Rewrites a file of the same size in place: truncating it each time makes the file system
// flush on close, which is slow.
void OverwriteFile(const std::filesystem::path& path, const TBytes& bytes) {
  // Opening with `in | out` does not truncate, but it needs the file to exist already, so the
  // caller creates it first at the final size.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Damaged headers must never make the reader crash or read out of bounds (run under ASan);
// whatever payload is reported must be exactly what the reader hands back.
TEST(ExeImageTest, MutatedHeadersAreReadSafely) {
  const std::vector<TBytes> bases{Elf(true, false), Elf(false, true), Pe()};
  // The fixed seed makes every run mutate the same bytes.
  std::mt19937 random(2024);
  TTempDir dir;
  const auto path = dir / "exe";
  for (const auto& base : bases) {
    // Creates the file once at the full size of a padded image, so each round only overwrites it.
    WriteFile(path, TBytes(base.size() + kTrailing));
    for (int round = 0; round < 1000; ++round) {
      TBytes bytes = base;
      bytes.resize(bytes.size() + kTrailing, 0xAB);
      // One to four bytes are changed per round.
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; ++i) {
        // Mostly header fields (the first 0x100 bytes), sometimes the tables further in.
        const std::size_t limit = random() % 2 ? 0x100 : base.size();
        // Offsets start at 4, so the magic stays intact and the parser gets past its format check.
        // The limit never passes the base size, so the trailing bytes are never changed.
        bytes[4 + random() % (limit - 4)] = static_cast<std::uint8_t>(random());
      }
      OverwriteFile(path, bytes);
      TExeUtils utils(path);
      TBytes payload;
      const bool has = utils.ExeHasAttachedStub();
      // Both calls must agree on whether a payload exists.
      ASSERT_EQ(utils.GetZipFromExe(payload), has);
      if (has) {
        const auto end = TExeUtils::GetFileImageEnd(path);
        ASSERT_TRUE(end.has_value());
        // The payload must be exactly the bytes from the reported image end to the end of the
        // file.
        ASSERT_EQ(payload, TBytes(bytes.begin() + static_cast<std::ptrdiff_t>(*end), bytes.end()));
      }
    }
  }
}

TEST(ExeImageTest, BuiltRuntimeEndsAtItsImage) {
  // `VELARIN_BIN_DIR` is a string literal joined to the file name at compile time.
  const std::filesystem::path runtime = VELARIN_BIN_DIR "/velarin-runtime";
  const auto size = TExeUtils::GetPathFileSize(runtime);
  ASSERT_GT(size, 0);
  // A freshly built runtime has nothing after its image, so its image end equals its file size.
  EXPECT_EQ(TExeUtils::GetFileImageEnd(runtime), std::optional<std::uint64_t>(static_cast<std::uint64_t>(size)));
  EXPECT_FALSE(TExeUtils(runtime).ExeHasAttachedStub());
}

}  // namespace
}  // namespace velarin::test
