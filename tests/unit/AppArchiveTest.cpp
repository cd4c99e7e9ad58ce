/*
 * Tests TAppArchive, which opens a password-protected ZIP held in memory and extracts entries by
 * name, together with TrustedEntrySize and TZipWriter. Archives come from BuildArchive, and
 * TOpenArchive keeps their bytes alive next to the archive reading them. Helpers read and patch
 * the central directory, so a test can record sizes that the data does not back, including sizes
 * placed in a ZIP64 extra field. The cases cover byte-exact extraction, ASCII-only case folding,
 * wrong passwords, damaged and truncated buffers, and the limit on how much room a claimed size
 * may reserve.
 */
#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/EntrySizeLimit.h"
#include "core/archive/ZipWriter.h"
#include "tests/support/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

namespace velarin {
namespace {

// The generator has a fixed seed, so the same seed always yields the same bytes: the data is hard
// to compress yet reproducible.
std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Open is given a raw pointer into FBytes, so the bytes are held in a member that lives as long as
// the archive does.
class TOpenArchive {
public:
  explicit TOpenArchive(std::string bytes, std::string_view password = kArchivePassword) : FBytes(std::move(bytes)) {
    FArchive.SetPassword(password);
    // The password is set before Open. Opened keeps the result so that tests can assert on it.
    Opened = FArchive.Open(reinterpret_cast<const std::uint8_t*>(FBytes.data()), FBytes.size());
  }
  TAppArchive& operator*() { return FArchive; }
  TAppArchive* operator->() { return &FArchive; }
  bool Opened;

private:
  // This member is declared before FArchive, so it is constructed first and destroyed after the
  // archive that points into it.
  std::string FBytes;
  TAppArchive FArchive;
};

// Mixes the two special files, folder entries, a 70000-byte incompressible image, a deflated entry
// that begins highly compressible, and a UTF-8 name.
const std::vector<TArchiveEntry> kApp = {
    {"vlr.ini", "[App]\nID=x\n"},
    {"vlr-webviewjs", ""},
    {"app/", ""},
    {"app/index.html", "<html>hello</html>"},
    {"app/img/", ""},
    {"app/img/logo.png", Bytes(70000, 1)},
    {"app/big.js", std::string(200000, 'a') + Bytes(5000, 2), TZipWriter::TMethod::Deflated},
    {"app/caf\xC3\xA9.html", "utf-8 name"},
};

TEST(AppArchive, ExtractsStoredAndDeflatedEntriesByteForByte) {
  TOpenArchive archive(BuildArchive(kApp));
  ASSERT_TRUE(archive.Opened);
  for (const TArchiveEntry& entry : kApp) {
    // The stream is prefilled so that an extraction which rewrote or truncated the stream, instead
    // of appending to it, would show.
    std::string stream = "prefix:";
    EXPECT_TRUE(archive->ExtractToStream(entry.Name, stream)) << entry.Name;
    EXPECT_EQ(stream, "prefix:" + entry.Data) << entry.Name;  // appended, never rewound
  }
}

TEST(AppArchive, LookupFoldsAsciiLettersOnly) {
  TOpenArchive archive(BuildArchive(kApp));
  ASSERT_TRUE(archive.Opened);
  const struct {
    const char* Request;
    bool Found;
  } cases[] = {
      {"app/index.html", true},
      {"APP/Index.HTML", true},
      {"VLR.INI", true},
      {"app/CAF\xC3\xA9.HTML", true},   // the ASCII letters fold, é stays
      {"app/caf\xC3\x89.html", false},  // É is not folded to é
      {"app\\index.html", false},
      {"/app/index.html", false},
      {"./app/index.html", false},
      {"app//index.html", false},
      {"app/index.html ", false},
      {"app", false},
      {"app/", true},
      {"", false},
      {"missing.txt", false},
  };
  for (const auto& c : cases) {
    // FindFile gives -1 for a miss and a nonnegative index for a hit. Lookup does no path
    // normalisation: slashes, dots and spaces must match exactly.
    EXPECT_EQ(archive->FindFile(c.Request) >= 0, c.Found) << c.Request;
    std::string stream;
    // A name that is not found must leave the stream empty.
    archive->ExtractToStream(c.Request, stream);
    if (!c.Found) {
      EXPECT_TRUE(stream.empty()) << c.Request;
    }
  }
}

TEST(AppArchive, FolderAndZeroLengthEntriesExtractToNothing) {
  TOpenArchive archive(BuildArchive(kApp));
  for (const char* name : {"app/", "app/img/", "vlr-webviewjs"}) {
    std::string stream;
    EXPECT_GE(archive->FindFile(name), 0) << name;
    EXPECT_TRUE(archive->ExtractToStream(name, stream)) << name;
    EXPECT_TRUE(stream.empty()) << name;
  }
}

TEST(AppArchive, FirstOfTwoNamesDifferingInCaseWins) {
  TOpenArchive archive(BuildArchive({{"a/File.txt", "first"}, {"a/file.txt", "second"}}));
  std::string stream;
  archive->ExtractToStream("A/FILE.TXT", stream);
  EXPECT_EQ(stream, "first");
}

TEST(AppArchive, WrongPasswordGivesNoContentAndNoError) {
  for (std::string_view password : {std::string_view("wrong"), std::string_view("")}) {
    // Open still succeeds with a wrong or empty password, so the failure can only come from
    // ExtractToStream.
    TOpenArchive archive(BuildArchive(kApp), password);
    ASSERT_TRUE(archive.Opened);
    std::string stream;
    EXPECT_FALSE(archive->ExtractToStream("app/index.html", stream));
    EXPECT_NE(stream, "<html>hello</html>");
  }
}

TEST(AppArchive, DamagedDataIsReportedAndKeepsWhatCameBefore) {
  std::string bytes = BuildArchive({{"a.bin", Bytes(300000, 3)}});
  // Offset 200000 is past the local header and falls well inside the 300000 stored bytes.
  bytes[200000] ^= 0x5A;  // inside the stored data: the checksum no longer matches
  TOpenArchive archive(bytes);
  ASSERT_TRUE(archive.Opened);
  std::string stream;
  EXPECT_FALSE(archive->ExtractToStream("a.bin", stream));
  // Some bytes may already have been appended before the mismatch is found, but never more than
  // the entry holds.
  EXPECT_LE(stream.size(), 300000u);
}

TEST(AppArchive, TruncatedOrHostileBuffersNeverCrash) {
  const std::string good = BuildArchive(kApp);
  std::vector<std::string> damaged = {"", "PK", std::string(22, '\0'), Bytes(4096, 9)};
  // Cuts of 21 and 22 bytes land on the 22-byte end-of-central-directory record; half the archive
  // removes most of it.
  for (std::size_t cut : {std::size_t{1}, std::size_t{21}, std::size_t{22}, std::size_t{100}, good.size() / 2}) {
    damaged.push_back(good.substr(0, good.size() - cut));  // central directory cut off
    damaged.push_back(good.substr(cut));                   // offsets point past the start
  }
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string flipped = good;
    // Each of the 200 copies has eight random bytes overwritten. The fixed seed 7 keeps any
    // failure reproducible.
    for (int j = 0; j < 8; ++j) flipped[random() % flipped.size()] = static_cast<char>(random());
    damaged.push_back(std::move(flipped));
  }
  for (const std::string& bytes : damaged) {
    TOpenArchive archive(bytes);
    for (const TArchiveEntry& entry : kApp) {
      std::string stream;
      archive->ExtractToStream(entry.Name, stream);
      // The bound scales with the whole buffer; for example, the 4096-byte random buffer allows at
      // most 4,227,072 bytes per entry.
      EXPECT_LE(stream.size(), bytes.size() * 1032);  // never more than Deflate can expand to
    }
  }
}

// Writes the low width bytes of value, least significant first, as ZIP fields are stored.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  // Reads from the highest byte down, so the bytes 0x34 0x12 with width 2 give 0x1234.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct TRecordedSizes {
  std::uint64_t Size;
  std::uint64_t CompressedSize;
};

// Where the central directory of an archive without a comment records its entry `name`.
std::size_t CentralRecordOf(const std::string& archive, std::string_view name) {
  // The end record is the last 22 bytes only when there is no archive comment; its offset 16 holds
  // where the central directory starts.
  const std::size_t end = archive.size() - 22;
  std::size_t at = GetLittleEndian(archive, end + 16, 4);
  while (at < end) {
    // A central record has a 46-byte fixed part, with the name length at 28, the extra length at
    // 30 and the comment length at 32; the name starts at 46.
    const std::size_t nameLength = GetLittleEndian(archive, at + 28, 2);
    if (archive.compare(at + 46, nameLength, name) == 0) return at;
    at += 46 + nameLength + GetLittleEndian(archive, at + 30, 2) + GetLittleEndian(archive, at + 32, 2);
  }
  throw std::invalid_argument("no entry " + std::string(name));
}

TRecordedSizes RecordedSizes(const std::string& archive, std::string_view name) {
  const std::size_t record = CentralRecordOf(archive, name);
  // In a central record the compressed size sits at offset 20 and the uncompressed size at 24.
  return {GetLittleEndian(archive, record + 24, 4), GetLittleEndian(archive, record + 20, 4)};
}

// The archive with other sizes recorded for `name` in its central directory, in a ZIP64 extra
// field when a size needs more than 32 bits, as a hand-made archive may claim anything.
std::string WithRecordedSizes(std::string archive, std::string_view name, TRecordedSizes sizes) {
  const std::size_t record = CentralRecordOf(archive, name);
  constexpr std::uint64_t kZip64Marker = 0xFFFFFFFF;
  // Sizes that fit in 32 bits are patched in place. 0xFFFFFFFF itself is kept for the marker that
  // sends a reader to the ZIP64 field.
  if (sizes.Size < kZip64Marker && sizes.CompressedSize < kZip64Marker) {
    PutLittleEndian(archive, record + 20, sizes.CompressedSize, 4);
    PutLittleEndian(archive, record + 24, sizes.Size, 4);
    return archive;
  }
  // Both fields become the marker, so both sizes are read from the extra field: the size first,
  // then the compressed size, matching the writes below.
  PutLittleEndian(archive, record + 20, kZip64Marker, 4);
  PutLittleEndian(archive, record + 24, kZip64Marker, 4);
  std::string extra(20, '\0');
  PutLittleEndian(extra, 0, 0x0001, 2);  // ZIP64 extended information: size, then compressed size
  // A data length of 16 covers two 8-byte values, which with the 4-byte header makes the 20 bytes
  // of extra.
  PutLittleEndian(extra, 2, 16, 2);
  PutLittleEndian(extra, 4, sizes.Size, 8);
  PutLittleEndian(extra, 12, sizes.CompressedSize, 8);
  const std::size_t extraLength = GetLittleEndian(archive, record + 30, 2);
  // The new field goes after any existing extra data and before the record's comment.
  archive.insert(record + 46 + GetLittleEndian(archive, record + 28, 2) + extraLength, extra);
  PutLittleEndian(archive, record + 30, extraLength + extra.size(), 2);
  const std::size_t end = archive.size() - 22;
  // The directory grew by 20 bytes, so its size at offset 12 of the end record is raised. end is
  // recomputed because the insert moved the end record.
  PutLittleEndian(archive, end + 12, GetLittleEndian(archive, end + 12, 4) + extra.size(), 4);
  return archive;
}

// Only hostile.bin's central record is patched, so index.html must still extract intact beside the
// rejected entry.
TEST(AppArchive, SizesTheArchiveCannotBackMakeTheEntryDamaged) {
  constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
  constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;
  const std::string data = std::string(3000, 'a') + Bytes(1000, 4);
  const struct {
    const char* Description;
    std::optional<std::uint64_t> Size;            // empty: as written
    std::optional<std::uint64_t> CompressedSize;  // empty: as written
  } cases[] = {
      {"2^62 bytes, both sizes", kHuge, kHuge},
      {"2^62 bytes", kHuge, std::nullopt},
      {"4 GiB, both sizes", k4GiB, k4GiB},
      {"4 GiB", k4GiB, std::nullopt},
      {"just under 4 GiB without ZIP64", 0xFFFFFFFE, std::nullopt},
      {"compressed size past the archive's end", std::nullopt, std::uint64_t{1} << 20},
  };
  // Both methods are run, because a stored entry's size equals its compressed size while a
  // deflated one has to be inflated.
  for (const TZipWriter::TMethod method : {TZipWriter::TMethod::Stored, TZipWriter::TMethod::Deflated}) {
    const std::string archive = BuildArchive({{"hostile.bin", data, method}, {"app/index.html", "<p>fine</p>"}});
    const TRecordedSizes written = RecordedSizes(archive, "hostile.bin");
    for (const auto& c : cases) {
      const bool stored = method == TZipWriter::TMethod::Stored;
      SCOPED_TRACE(std::string(c.Description) + (stored ? ", stored" : ", deflated"));
      TOpenArchive opened(WithRecordedSizes(
          archive, "hostile.bin", {c.Size.value_or(written.Size), c.CompressedSize.value_or(written.CompressedSize)}));
      ASSERT_TRUE(opened.Opened);
      std::string stream;
      EXPECT_FALSE(opened->ExtractToStream("hostile.bin", stream));
      // The entry's claimed size must not reserve capacity. With 4000 real bytes the limit is
      // 69536.
      EXPECT_LE(stream.capacity(), data.size() + std::size_t{64} * 1024);  // no room made for what it claims
      std::string page;
      EXPECT_TRUE(opened->ExtractToStream("app/index.html", page));
      EXPECT_EQ(page, "<p>fine</p>");
    }
  }
}

TEST(AppArchive, ASizeRecordedOtherThanTheDataMakesTheEntryDamaged) {
  const std::string data = std::string(3000, 'a') + Bytes(1000, 5);
  for (const TZipWriter::TMethod method : {TZipWriter::TMethod::Stored, TZipWriter::TMethod::Deflated}) {
    const std::string archive = BuildArchive({{"a.bin", data, method}});
    const TRecordedSizes written = RecordedSizes(archive, "a.bin");
    // A recorded size one byte off in either direction must be rejected.
    for (const std::uint64_t size : {written.Size - 1, written.Size + 1}) {
      SCOPED_TRACE(size);
      TOpenArchive opened(WithRecordedSizes(archive, "a.bin", {size, written.CompressedSize}));
      std::string stream;
      EXPECT_FALSE(opened->ExtractToStream("a.bin", stream));
      EXPECT_LE(stream.size(), data.size());
    }
    // Writing back the sizes as they were shows that the patching helpers alone leave the archive
    // readable.
    TOpenArchive unchanged(WithRecordedSizes(archive, "a.bin", written));
    std::string stream;
    EXPECT_TRUE(unchanged->ExtractToStream("a.bin", stream));
    EXPECT_EQ(stream, data);
  }
}

// An entry's size is trusted only when its own bytes can back it. A stored entry may not exceed
// its compressed size, which includes the encryption header. A deflated entry may not exceed 1032
// times its compressed size or kMaxInflatedEntrySize. A compressed size past the archive's end is
// rejected either way.
TEST(AppArchive, EntrySizeLimitFollowsTheArchivesOwnBytes) {
  constexpr std::uint64_t kArchive = 2'000'000;
  const struct {
    TEntrySizes Entry;
    std::optional<std::uint64_t> Trusted;
  } cases[] = {
      {{500, 512, true}, 500},  // encrypted: its header comes on top
      {{512, 512, true}, 512},
      {{513, 512, true}, std::nullopt},  // more than its bytes in the archive
      {{kArchive, kArchive, true}, kArchive},
      {{kArchive + 1, kArchive + 1, true}, std::nullopt},  // lies past the archive's end
      {{0, 0, true}, 0},
      {{0, 0, false}, 0},
      {{1, 1, false}, 1},
      {{1, 0, false}, std::nullopt},
      {{std::uint64_t{1032} * 512, 512, false}, 1032 * 512},  // as far as Deflate expands
      {{std::uint64_t{1032} * 512 + 1, 512, false}, std::nullopt},
      {{500, kArchive + 1, false}, std::nullopt},
      {{kMaxInflatedEntrySize, kArchive, false}, kMaxInflatedEntrySize},
      {{kMaxInflatedEntrySize + 1, kArchive, false}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrustedEntrySize(c.Entry, kArchive), c.Trusted)
        << c.Entry.Size << " from " << c.Entry.CompressedSize << (c.Entry.Stored ? " stored" : " compressed");
  }
}

TEST(AppArchive, NothingOpenFindsNothing) {
  TAppArchive archive;
  std::string stream;
  EXPECT_EQ(archive.FindFile("vlr.ini"), -1);
  EXPECT_FALSE(archive.ExtractToStream("vlr.ini", stream));
  // Open also refuses a null, empty buffer, leaving the archive as empty as before.
  EXPECT_FALSE(archive.Open(nullptr, 0));
  EXPECT_TRUE(stream.empty());
}

TEST(AppArchive, LookupStaysIndexedInLargeArchives) {
  std::vector<TArchiveEntry> entries;
  entries.reserve(5000);
  for (int i = 0; i < 5000; ++i) entries.push_back({"app/f" + std::to_string(i) + ".txt", std::to_string(i)});
  TOpenArchive archive(BuildArchive(entries));
  std::string stream;
  // The last of 5000 entries must still be found under folded case, and a name one past the range
  // must not be.
  EXPECT_TRUE(archive->ExtractToStream("APP/F4999.TXT", stream));
  EXPECT_EQ(stream, "4999");
  EXPECT_EQ(archive->FindFile("app/f5000.txt"), -1);
}

}  // namespace
}  // namespace velarin

namespace velarin {
namespace {

TEST(ZipWriter, RefusesWhatThePlainZipFormatCannotHold) {
  std::ostringstream out;
  TZipWriter writer(out, kArchivePassword);
  EXPECT_THROW(writer.AddFolder("", kFixtureTime), EZipWriteError);
  // 65535 is the most entries that the 16-bit count in a plain end record can hold, so one more is
  // refused. An empty name is refused too.
  for (int i = 0; i < 65535; ++i) writer.AddFolder("d" + std::to_string(i) + "/", kFixtureTime);
  EXPECT_THROW(writer.AddFolder("one-too-many/", kFixtureTime), EZipWriteError);
  // The writer still finishes a readable archive after refusing an entry.
  writer.Finish();
  TOpenArchive archive(out.str());
  ASSERT_TRUE(archive.Opened);
  EXPECT_GE(archive->FindFile("d65534/"), 0);
}

TEST(ZipWriter, ReportsAFailingOutputStream) {
  std::ostringstream out;
  // badbit is set before anything is written, so AddFile's first write fails and must throw.
  out.setstate(std::ios::badbit);
  TZipWriter writer(out, kArchivePassword);
  std::istringstream data("x");
  EXPECT_THROW(writer.AddFile("a", data, kFixtureTime), EZipWriteError);
}

}  // namespace
}  // namespace velarin
