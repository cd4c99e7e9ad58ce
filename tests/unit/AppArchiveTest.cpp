#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace velarin {
namespace {

constexpr TDosDateTime kNoon = (46u << 25) | (6u << 21) | (15u << 16) | (12u << 11);  // 2026-06-15 12:00

struct TFixtureEntry {
  std::string Name;
  std::string Data;
  TZipWriter::TMethod Method = TZipWriter::TMethod::Stored;
};

std::string BuildArchive(const std::vector<TFixtureEntry>& entries, std::string_view password = kArchivePassword) {
  std::ostringstream out;
  TZipWriter writer(out, password);
  for (const TFixtureEntry& entry : entries) {
    if (entry.Name.ends_with('/')) {
      writer.AddFolder(entry.Name, kNoon);
    } else {
      std::istringstream data(entry.Data);
      writer.AddFile(entry.Name, data, kNoon, entry.Method);
    }
  }
  writer.Finish();
  return out.str();
}

std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class TOpenArchive {
public:
  explicit TOpenArchive(std::string bytes, std::string_view password = kArchivePassword) : FBytes(std::move(bytes)) {
    FArchive.SetPassword(password);
    Opened = FArchive.Open(reinterpret_cast<const std::uint8_t*>(FBytes.data()), FBytes.size());
  }
  TAppArchive& operator*() { return FArchive; }
  TAppArchive* operator->() { return &FArchive; }
  bool Opened;

private:
  std::string FBytes;
  TAppArchive FArchive;
};

const std::vector<TFixtureEntry> kApp = {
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
  for (const TFixtureEntry& entry : kApp) {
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
      {"app/CAF\xC3\xA9.HTML", true},       // the ASCII letters fold, é stays
      {"app/caf\xC3\x89.html", false},      // É is not folded to é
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
    EXPECT_EQ(archive->FindFile(c.Request) >= 0, c.Found) << c.Request;
    std::string stream;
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
    TOpenArchive archive(BuildArchive(kApp), password);
    ASSERT_TRUE(archive.Opened);
    std::string stream;
    EXPECT_FALSE(archive->ExtractToStream("app/index.html", stream));
    EXPECT_NE(stream, "<html>hello</html>");
  }
}

TEST(AppArchive, DamagedDataIsReportedAndKeepsWhatCameBefore) {
  std::string bytes = BuildArchive({{"a.bin", Bytes(300000, 3)}});
  bytes[200000] ^= 0x5A;  // inside the stored data: the checksum no longer matches
  TOpenArchive archive(bytes);
  ASSERT_TRUE(archive.Opened);
  std::string stream;
  EXPECT_FALSE(archive->ExtractToStream("a.bin", stream));
  EXPECT_LE(stream.size(), 300000u);
}

TEST(AppArchive, TruncatedOrHostileBuffersNeverCrash) {
  const std::string good = BuildArchive(kApp);
  std::vector<std::string> damaged = {"", "PK", std::string(22, '\0'), Bytes(4096, 9)};
  for (std::size_t cut : {std::size_t{1}, std::size_t{21}, std::size_t{22}, std::size_t{100}, good.size() / 2}) {
    damaged.push_back(good.substr(0, good.size() - cut));  // central directory cut off
    damaged.push_back(good.substr(cut));                   // offsets point past the start
  }
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string flipped = good;
    for (int j = 0; j < 8; ++j) flipped[random() % flipped.size()] = static_cast<char>(random());
    damaged.push_back(std::move(flipped));
  }
  for (const std::string& bytes : damaged) {
    TOpenArchive archive(bytes);
    for (const TFixtureEntry& entry : kApp) {
      std::string stream;
      archive->ExtractToStream(entry.Name, stream);
      EXPECT_LE(stream.size(), bytes.size() * 1032);  // never more than Deflate can expand to
    }
  }
}

TEST(AppArchive, NothingOpenFindsNothing) {
  TAppArchive archive;
  std::string stream;
  EXPECT_EQ(archive.FindFile("vlr.ini"), -1);
  EXPECT_FALSE(archive.ExtractToStream("vlr.ini", stream));
  EXPECT_FALSE(archive.Open(nullptr, 0));
  EXPECT_TRUE(stream.empty());
}

TEST(AppArchive, LookupStaysIndexedInLargeArchives) {
  std::vector<TFixtureEntry> entries;
  for (int i = 0; i < 5000; ++i) entries.push_back({"app/f" + std::to_string(i) + ".txt", std::to_string(i)});
  TOpenArchive archive(BuildArchive(entries));
  std::string stream;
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
  EXPECT_THROW(writer.AddFolder("", kNoon), EZipWriteError);
  for (int i = 0; i < 65535; ++i) writer.AddFolder("d" + std::to_string(i) + "/", kNoon);
  EXPECT_THROW(writer.AddFolder("one-too-many/", kNoon), EZipWriteError);
  writer.Finish();
  TOpenArchive archive(out.str());
  ASSERT_TRUE(archive.Opened);
  EXPECT_GE(archive->FindFile("d65534/"), 0);
}

TEST(ZipWriter, ReportsAFailingOutputStream) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  TZipWriter writer(out, kArchivePassword);
  std::istringstream data("x");
  EXPECT_THROW(writer.AddFile("a", data, kNoon), EZipWriteError);
}

}  // namespace
}  // namespace velarin
