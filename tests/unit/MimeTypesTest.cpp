/*
 * Tests the MIME type tables. There is a fixed list of "extension=type" rows, and a list of web
 * rows for extensions that the fixed list lacks. TMimeTable::Build layers texts in mime.types form
 * over both, in the order given. Lookup takes the extension after the last dot of a file name,
 * ignoring case, and answers "application/octet-stream" when nothing matches. Further tests check
 * that the process-wide table behind TStrUtils::GetFileMIMEType is built once from a settable
 * source, and that ReadSystemMimeDatabase returns the system file before the user's file in HOME.
 */
#include "core/text/MimeTypes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/text/StrUtils.h"
#include "platform/MimeDatabase.h"

namespace velarin {
namespace {

// Lower-cases ASCII letters only and does not depend on the current locale. It checks that stored
// rows are already lower case.
std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// The counts pin the list down: 384 rows over 372 distinct extensions. The 12 extra rows match the
// 12 repeated extensions listed below, so each of those appears exactly twice.
TEST(MimeFixedList, HasItsRowsKeysAndMajorTypes) {
  const auto list = FixedMimeList();
  ASSERT_EQ(list.size(), 384u);

  std::map<std::string, std::string> firstType;
  std::map<std::string, std::vector<std::string>> allTypes;
  for (const std::string_view line : list) {
    const std::size_t equals = line.find('=');
    ASSERT_NE(equals, std::string_view::npos) << line;
    const std::string extension(line.substr(0, equals));
    const std::string type(line.substr(equals + 1));
    EXPECT_TRUE(extension.size() > 1 && extension[0] == '.') << line;
    EXPECT_FALSE(type.empty()) << line;
    EXPECT_EQ(line, Lower(line)) << "rows are stored in lower case";
    // try_emplace keeps an extension's first row, the one lookups use. For ".mp3" that gives
    // "audio/x-mpg", although its last row says "video/mpeg".
    firstType.try_emplace(extension, type);
    allTypes[extension].push_back(type);
  }
  EXPECT_EQ(firstType.size(), 372u);

  std::set<std::string> repeated;
  for (const auto& [extension, types] : allTypes)
    if (types.size() > 1) repeated.insert(extension);
  EXPECT_EQ(repeated, (std::set<std::string>{".asf", ".asx", ".cpt", ".m3u", ".mp2", ".mp3", ".rdf", ".rm", ".rss",
                                             ".wbmp", ".xbm", ".xml"}));
  EXPECT_EQ(allTypes[".mp2"].back(), "video/mpeg");
  EXPECT_EQ(allTypes[".mp3"].back(), "video/mpeg");

  // Major types outside the five common ones are counted together as "others". The counts add up
  // to 35+39+27+32+232+7 = 372, one per distinct extension.
  std::map<std::string, int> keysByMajorType;
  for (const auto& [extension, type] : firstType) {
    const std::string major = type.substr(0, type.find('/'));
    const bool known =
        major == "text" || major == "image" || major == "audio" || major == "video" || major == "application";
    ++keysByMajorType[known ? major : "others"];
  }
  EXPECT_EQ(keysByMajorType,
            (std::map<std::string, int>{
                {"text", 35}, {"image", 39}, {"audio", 27}, {"video", 32}, {"application", 232}, {"others", 7}}));
}

TEST(MimeFixedList, GivesTheWebContentTypes) {
  // The expectations come from a table built with no overlays. Each type is therefore the fixed
  // list's first row or, for the rows after the comment, a web row.
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{".htm", ".html"}, "text/html"},
      {{".xhtml", ".xht"}, "application/xhtml+xml"},
      {{".css"}, "text/css"},
      {{".js", ".ls", ".mocha"}, "text/javascript"},
      {{".xml"}, "text/xml"},
      {{".txt"}, "text/plain"},
      {{".rss"}, "application/rss+xml"},
      {{".rdf"}, "application/rdf+xml"},
      {{".svg", ".svgz"}, "image/svg+xml"},
      {{".png"}, "image/x-png"},
      {{".jpg", ".jpeg", ".jpe"}, "image/jpeg"},
      {{".gif"}, "image/gif"},
      {{".ico"}, "image/x-icon"},
      {{".bmp"}, "image/bmp"},
      {{".webp"}, "image/webp"},
      {{".tif"}, "image/x-tiff"},
      {{".mp2", ".mp3", ".m4a"}, "audio/x-mpg"},
      {{".aac"}, "audio/mp4"},
      {{".wav"}, "audio/x-wav"},
      {{".mp4", ".mpg"}, "video/mpeg"},
      {{".mpeg"}, "video/x-mpeg2a"},
      {{".webm"}, "video/webm"},
      {{".ogv"}, "video/ogg"},
      {{".ogg"}, "application/ogg"},
      {{".avi"}, "video/x-msvideo"},
      {{".mov"}, "video/quicktime"},
      {{".pdf"}, "application/pdf"},
      {{".zip"}, "application/x-zip-compressed"},
      {{".swf"}, "application/x-shockwave-flash"},
      {{".shtml"}, "server-parsed-html"},
      {{".dist", ".distz", ".mpkg", ".pkg"}, "vnd.apple.installer+xml"},
      {{".mht"}, "message/rfc822"},
      {{".nml"}, "animation/narrative"},
      // Web files the fixed list lacks have rows of their own after it.
      {{".mjs"}, "text/javascript"},
      {{".json", ".map"}, "application/json"},
      {{".webmanifest"}, "application/manifest+json"},
      {{".wasm"}, "application/wasm"},
      {{".woff2"}, "font/woff2"},
      {{".avif"}, "image/avif"},
      {{".opus"}, "audio/ogg"},
      {{".csv"}, "text/csv"},
      {{".eot"}, "application/octet-stream"},
  };
  const TMimeTable table = TMimeTable::Build({});
  for (const auto& [extensions, type] : rows)
    for (const std::string& extension : extensions) EXPECT_EQ(table.Lookup("file" + extension), type) << extension;
}

// A web row for an extension that is already in the fixed list would be shadowed, so every web
// extension must be new.
TEST(MimeFixedList, WebRowsAddExtensionsAndChangeNoFixedRow) {
  std::set<std::string> fixed;
  for (const std::string_view line : FixedMimeList()) fixed.insert(std::string(line.substr(0, line.find('='))));
  for (const std::string_view line : WebMimeList()) {
    EXPECT_EQ(fixed.count(std::string(line.substr(0, line.find('=')))), 0u) << line << " would never count";
    EXPECT_EQ(line, Lower(line)) << "rows are stored in lower case";
  }
}

// A "/", "\" or ":" after the last dot means the name has no extension, while a name that is only
// ".css" still has one. An empty extension, as in "archive.", gets the default type.
TEST(MimeTable, TakesTheExtensionFromTheLastDotOfTheName) {
  struct TCase {
    std::string FileName;
    std::string Type;
  };
  const std::vector<TCase> cases = {
      {"app.js", "text/javascript"},
      {"photo.PNG", "image/x-png"},
      {"data.eot", "application/octet-stream"},
      {"README", "application/octet-stream"},
      {"archive.", "application/octet-stream"},
      {"old.dir/readme", "application/octet-stream"},
      {"song.mp3", "audio/x-mpg"},
      {"clip.XML", "text/xml"},
      {"site.v2/pages/Index.Html", "text/html"},
      {"bundle.min.js", "text/javascript"},
      {".css", "text/css"},
      {"", "application/octet-stream"},
      {"web.html\\index", "application/octet-stream"},
      {"page.html:stream", "application/octet-stream"},
      {"C:\\app\\page.html", "text/html"},
  };
  const TMimeTable table = TMimeTable::Build({});
  for (const TCase& c : cases) {
    EXPECT_EQ(table.Lookup(c.FileName), c.Type) << c.FileName;
    // The tests never set a database source, so the process table is the fixed list alone.
    EXPECT_EQ(TStrUtils::GetFileMIMEType(c.FileName), c.Type) << c.FileName;
  }
}

TEST(MimeTable, OverlaysApplyInOrderOverTheFixedList) {
  // Overlay lines read "type ext ext ...". Tabs, spaces and a CRLF ending all separate words, and
  // a leading "." on an extension is not doubled. Types and extensions are lower-cased, and "#"
  // starts a comment that runs to the end of the line.
  const std::string system =
      "# system database\n"
      "application/vnd.ms-fontobject\t\teot\n"
      "application/x-json json\n"
      "image/png png\n"
      "text/x-system js mjs\n"
      "Application/X-Upper UPX .DotExt\r\n"
      "text/x-first twice\n"
      "text/x-second twice\n"
      "text/x-comment kept # not these\n"
      "audio/x-override mp3 xml\n"
      "text/x-alone\n";
  // Blank lines, a line of spaces and a commented-out line add nothing, so "json" keeps the system
  // file's type.
  const std::string user = "text/x-user js\n\n   \n#text/x-hidden json\n";
  const TMimeTable table = TMimeTable::Build({system, user});

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"font.eot", "application/vnd.ms-fontobject"},  // the system adds a key
      {"data.json", "application/x-json"},            // the system beats the web rows
      {"photo.png", "image/png"},                     // the system beats the fixed list
      {"app.js", "text/x-user"},                      // the user beats the system
      {"module.mjs", "text/x-system"},
      {"style.css", "text/css"},            // untouched rows stay
      {"a.upx", "application/x-upper"},     // lower-cased, "." added
      {"b.dotext", "application/x-upper"},  // a leading "." is kept, not doubled
      {"c.twice", "text/x-second"},         // a later line of one file wins
      {"d.kept", "text/x-comment"},
      {"e.not", "application/octet-stream"},  // words after "#" are a comment
      {"f.these", "application/octet-stream"},
      {"song.mp3", "audio/x-override"},  // an overlay replaces the row that counts
      {"feed.xml", "audio/x-override"},
  };
  for (const auto& [fileName, type] : cases) EXPECT_EQ(table.Lookup(fileName), type) << fileName;

  // Order matters: the same texts the other way round let the system file win.
  EXPECT_EQ(TMimeTable::Build({user, system}).Lookup("app.js"), "text/x-system");
}

// Switches the whole process to a locale for one scope and restores the previous one on
// destruction. Active tells whether the requested locale was available.
class TLocaleGuard {
public:
  // The name setlocale returns is copied into FSaved at once, because a later setlocale call may
  // overwrite the buffer it points to.
  explicit TLocaleGuard(const char* name) : FSaved(std::setlocale(LC_ALL, nullptr)) {
    FActive = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~TLocaleGuard() { std::setlocale(LC_ALL, FSaved.c_str()); }
  bool Active() const { return FActive; }

private:
  std::string FSaved;
  bool FActive = false;
};

// Under a UTF-8 locale, lower-casing must also fold "Ä" and Cyrillic capitals, both in the overlay
// text and in the names looked up.
TEST(MimeTable, LowerCasesLettersBeyondAscii) {
  const TLocaleGuard locale("C.UTF-8");
  if (!locale.Active()) GTEST_SKIP() << "no C.UTF-8 locale";

  const TMimeTable table = TMimeTable::Build({"Application/X-Ärger ÄRG ЖУРНАЛ\n"});
  EXPECT_EQ(table.Lookup("datei.ärg"), "application/x-ärger");
  EXPECT_EQ(table.Lookup("DATEI.ÄRG"), "application/x-ärger");
  EXPECT_EQ(table.Lookup("file.Журнал"), "application/x-ärger");
}

TEST(MimeTable, ProcessTableIsBuiltOnceFromTheSource) {
  // The process table is built once per process, so this runs in a fresh child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the child, the first lookup builds the table from the first source, so reads becomes 1.
  // Setting a second source afterwards changes nothing. The exit code carries both checks back to
  // the parent.
  EXPECT_EXIT(
      {
        int reads = 0;
        SetMimeDatabaseSource([&reads] {
          ++reads;
          return std::vector<std::string>{"application/x-json json\n"};
        });
        const bool sourceUsed = TStrUtils::GetFileMIMEType("data.json") == "application/x-json";
        SetMimeDatabaseSource([] { return std::vector<std::string>{"text/x-late json\n"}; });
        const bool builtOnce = TStrUtils::GetFileMIMEType("data.json") == "application/x-json" && reads == 1;
        std::exit(sourceUsed && builtOnce ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Sets an environment variable for one scope and on destruction restores the old value, or removes
// the variable if it had none. Only the pointer to the name is kept, so the name must outlive the
// guard.
class TEnvironmentVariable {
public:
  TEnvironmentVariable(const char* name, const std::string& value) : FName(name) {
    if (const char* saved = std::getenv(name)) FSaved = saved;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironmentVariable() {
    if (FSaved)
      setenv(FName, FSaved->c_str(), 1);
    else
      unsetenv(FName);
  }

private:
  const char* FName;
  std::optional<std::string> FSaved;
};

// Creates a folder under the temporary directory, named after the process id, and removes it with
// all its contents on destruction.
class TTemporaryFolder {
public:
  TTemporaryFolder() : FPath(std::filesystem::temp_directory_path() / ("velarin-mime-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FPath);
  }
  ~TTemporaryFolder() { std::filesystem::remove_all(FPath); }
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

// HOME points at an empty folder, so the first read sees only /etc/mime.types, and only if it
// exists. After ~/.mime.types is written it comes last, and in a built table its png row overrides
// the earlier ones.
TEST(MimeDatabase, ReadsTheUserFileAfterTheSystemFile) {
  const TTemporaryFolder home;
  const TEnvironmentVariable homeVariable("HOME", home.Path().string());
  // The system file counts only if it is present on this machine, so the expectations hold either
  // way.
  const std::size_t systemFiles = std::filesystem::exists("/etc/mime.types") ? 1 : 0;

  EXPECT_EQ(platform::ReadSystemMimeDatabase().size(), systemFiles) << "a missing user file is skipped";

  const std::string userText = "text/x-user-png png\n";
  std::ofstream(home.Path() / ".mime.types") << userText;
  const std::vector<std::string> texts = platform::ReadSystemMimeDatabase();
  ASSERT_EQ(texts.size(), systemFiles + 1);
  EXPECT_EQ(texts.back(), userText);
  EXPECT_EQ(TMimeTable::Build(texts).Lookup("photo.png"), "text/x-user-png");
}

}  // namespace
}  // namespace velarin
