/*
 * Checks ResolveResourceRequest, which maps a file URL to an entry in the application's folder of
 * an archive, to a file beside the executable or to an absolute path on disk, in that order, with
 * the MIME type to serve. The fixture writes a real archive with TZipWriter, opens it as
 * TAppArchive and lays out a temp tree whose bin folder serves as the executable's folder. A
 * lookup wraps the archive, and settings name both folders. The last test checks which content
 * types ResourceResponseHeaders gives a UTF-8 charset.
 */
#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"
#include "core/pagehost/ResourceResolver.h"
#include "core/text/MimeTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velarin {
namespace {

namespace fs = std::filesystem;
using enum TResourceSourceKind;

// Packed in the DOS layout: year field 46, month 6, day 15, hour 12, the same time for every
// entry.
constexpr TDosDateTime kNoon = (46u << 25) | (6u << 21) | (15u << 16) | (12u << 11);

// Names ending in "/" become folder entries, the others files holding "content of " plus their
// name; the bytes are taken only after Finish.
std::string BuildArchive(const std::vector<std::string>& names) {
  std::ostringstream out;
  TZipWriter writer(out, kArchivePassword);
  for (const std::string& name : names) {
    if (name.ends_with('/')) {
      writer.AddFolder(name, kNoon);
    } else {
      std::istringstream data("content of " + name);
      writer.AddFile(name, data, kNoon);
    }
  }
  writer.Finish();
  return out.str();
}

// An application archive, an executable's folder with files beside it, and files elsewhere
// that absolute file URLs name.
class ResourceResolverTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, giving a new folder for each test.
    std::string pattern = (fs::temp_directory_path() / "velarin-resolver-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
    // The trailing "/" matters: expected names join it straight to a relative path, as in
    // "<bin>data/list.json".
    FAppDirPath = FRoot + "/bin/";
    // Each file holds its own relative name; bin/index.html is also in the archive's app folder,
    // which shows the archive wins, and my%20photo.png really has "%20" in its name.
    for (const std::string file : {"bin/index.html", "bin/data/list.json", "bin/data/my list.json", "outside.txt",
                                   "pictures/photo.png", "pictures/my%20photo.png"}) {
      fs::create_directories(fs::path(FRoot + "/" + file).parent_path());
      std::ofstream(FRoot + "/" + file) << file;
    }

    // other/secret.html lies outside the app folder, so dot segments and escapes must not reach
    // it; the names with "#", "+", "%" and non-ASCII letters exercise decoding.
    FArchiveBytes = BuildArchive({"app/", "app/index.html", "app/my page.html", "app/caf\xC3\xA9.html", "app/page.html",
                                  "app/sub/", "app/sub/deep.css", "other/secret.html", "app/app.js", "app/a#b.txt",
                                  "app/a+b.txt", "app/100%.txt", "app/\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x86.json"});
    FArchive.SetPassword(kArchivePassword);
    // Open is given a pointer into FArchiveBytes, a member that lives as long as the fixture.
    ASSERT_TRUE(FArchive.Open(reinterpret_cast<const std::uint8_t*>(FArchiveBytes.data()), FArchiveBytes.size()));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
  }

  // Request handling on, with the archive folder named by appDirName and the executable's folder
  // taken from the fixture.
  TResourceRequestSettings Settings(std::string appDirName = "app") const {
    return {.HandleRequests = true, .AppDirName = std::move(appDirName), .AppDirPath = FAppDirPath};
  }

  std::string FRoot;
  std::string FAppDirPath;
  std::string FArchiveBytes;
  TAppArchive FArchive;
};

struct TResolveCase {
  std::string Uri;
  TResourceSourceKind Kind;
  std::string Name;  // "<root>" and "<bin>" stand for the test's folders
  std::string ContentType;
};

// Replaces every "<root>" and then every "<bin>" with the test's folders, for both the URI and the
// expected name.
std::string Expand(std::string text, const std::string& root, const std::string& appDirPath) {
  for (const auto& [token, value] : {std::pair{"<root>", root}, std::pair{"<bin>", appDirPath}}) {
    for (std::size_t at; (at = text.find(token)) != std::string::npos;) {
      text.replace(at, std::string_view(token).size(), value);
    }
  }
  return text;
}

TEST_F(ResourceResolverTest, MapsFileUrlsToArchiveEntriesFilesBesideTheExecutableAndAbsolutePaths) {
  // More rules the cases show: the archive finds "Index.HTML" though the entry is lower case, and
  // Name keeps the request's spelling; the content type follows the extension in any case; "+"
  // stays "+"; "../" is refused in the archive but allowed beside the executable; a 100000-letter
  // name and an embedded NUL give NotHandled.
  const std::vector<TResolveCase> cases = {
      // The archive comes first, even when the same file lies beside the executable.
      {"file:///index.html", ArchiveEntry, "app/index.html", "text/html"},
      {"file:///Index.HTML", ArchiveEntry, "app/Index.HTML", "text/html"},
      {"FILE:///index.html", ArchiveEntry, "app/index.html", "text/html"},
      {"file:///sub/deep.css", ArchiveEntry, "app/sub/deep.css", "text/css"},
      // "%20" is decoded first; what is still unanswered is then read as a web server would.
      {"file:///my%20page.html", ArchiveEntry, "app/my page.html", "text/html"},
      {"file:///caf%C3%A9.html", ArchiveEntry, "app/caf\xC3\xA9.html", "text/html"},
      {"file:///page.html?x=1", ArchiveEntry, "app/page.html", "text/html"},
      {"file:///page.html#intro", ArchiveEntry, "app/page.html", "text/html"},
      {"file:///app.js?v=3", ArchiveEntry, "app/app.js", "text/javascript"},
      {"file:///my%20page.html?lang=en#top", ArchiveEntry, "app/my page.html", "text/html"},
      {"file:///a%23b.txt", ArchiveEntry, "app/a#b.txt", "text/plain"},
      {"file:///a%2Bb.txt", ArchiveEntry, "app/a+b.txt", "text/plain"},
      {"file:///a+b.txt", ArchiveEntry, "app/a+b.txt", "text/plain"},
      {"file:///100%25.txt", ArchiveEntry, "app/100%.txt", "text/plain"},
      {"file:///%E6%97%A5%E6%9C%AC/%E3%83%86.json", ArchiveEntry, "app/\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x86.json",
       "application/json"},
      {"file:///data/list.json?x", DiskFile, "<bin>data/list.json", "application/json"},
      {"file://<root>/pictures/photo.png?x=1", DiskFile, "<root>/pictures/photo.png", "image/x-png"},
      // Escapes never make a name the plain address could not: no dot segments, no NUL.
      {"file:///..%2Fother/secret.html", NotHandled, "", ""},
      {"file:///%2E%2E/other/secret.html", NotHandled, "", ""},
      {"file:///sub/%2E%2E/index.html", NotHandled, "", ""},
      {"file:///index.html%00", NotHandled, "", ""},
      {"file:///index.html%", NotHandled, "", ""},
      // Every further "file:///" is removed as well, in its exact case only.
      {"file:///file:///index.html", ArchiveEntry, "app/index.html", "text/html"},
      {"file:///FILE:///index.html", NotHandled, "", ""},
      // Only the application's own folder of the archive.
      {"file:///../other/secret.html", NotHandled, "", ""},
      // Beside the executable.
      {"file:///data/list.json", DiskFile, "<bin>data/list.json", "application/json"},
      {"file:///data/my%20list.json", DiskFile, "<bin>data/my list.json", "application/json"},
      {"file:///../outside.txt", DiskFile, "<bin>../outside.txt", "text/plain"},
      // Absolute paths, taken as written: "%20" stays.
      {"file://<root>/pictures/photo.png", DiskFile, "<root>/pictures/photo.png", "image/x-png"},
      {"file://<root>/pictures/my%20photo.png", DiskFile, "<root>/pictures/my%20photo.png", "image/x-png"},
      {"file://<root>/outside.txt", DiskFile, "<root>/outside.txt", "text/plain"},
      // Folders and folder entries are not files.
      {"file:///", NotHandled, "", ""},
      {"file:///sub/", NotHandled, "", ""},
      {"file:///data", NotHandled, "", ""},
      {"file://<root>/pictures", NotHandled, "", ""},
      // Other schemes and malformed prefixes pass untouched.
      {"http://example.com/index.html", NotHandled, "", ""},
      {"https://example.com/file:///index.html", NotHandled, "", ""},
      {"file://index.html", NotHandled, "", ""},
      {"", NotHandled, "", ""},
      // Odd input resolves to nothing and never reaches a shortened path.
      {"file:///%", NotHandled, "", ""},
      {"file:///%2", NotHandled, "", ""},
      {"file:///%%20%", NotHandled, "", ""},
      {std::string("file:///data/list.json\0.png", 27), NotHandled, "", ""},
      {std::string("file://<root>/outside.txt\0", 26), NotHandled, "", ""},
      {"file:///" + std::string(100000, 'a') + ".html", NotHandled, "", ""},
  };

  const TResourceLookup lookup(&FArchive);
  for (const TResolveCase& test : cases) {
    const std::string uri = Expand(test.Uri, FRoot, FAppDirPath);
    // Only the first 80 characters go into failure messages, so the 100000-letter case stays
    // readable.
    const std::string shown = uri.substr(0, 80);
    const TResourceSource source = ResolveResourceRequest(uri, Settings(), lookup);
    EXPECT_EQ(source.Kind, test.Kind) << shown;
    // Expected names go through Expand too, since disk names hold the fixture's folders.
    EXPECT_EQ(source.Name, Expand(test.Name, FRoot, FAppDirPath)) << shown;
    EXPECT_EQ(source.ContentType, test.ContentType) << shown;
  }
}

// An empty archive folder name and a missing archive both skip the archive step: index.html then
// comes from bin, absolute paths still serve, and "my page.html", which only the archive holds, is
// not handled.
TEST_F(ResourceResolverTest, WithoutArchiveFolderOrArchiveTheDiskStepsStillServe) {
  const TResourceLookup withArchive(&FArchive);
  const TResourceLookup withoutArchive(nullptr);
  const std::string absolute = "file://" + FRoot + "/pictures/photo.png";

  using TVariant = std::pair<TResourceRequestSettings, const IResourceLookup*>;
  for (const auto& [settings, lookup] :
       {TVariant{Settings(""), &withArchive}, TVariant{Settings("app"), &withoutArchive}}) {
    const TResourceSource beside = ResolveResourceRequest("file:///index.html", settings, *lookup);
    EXPECT_EQ(beside.Kind, DiskFile);
    EXPECT_EQ(beside.Name, FAppDirPath + "index.html");
    EXPECT_EQ(beside.ContentType, "text/html");

    EXPECT_EQ(ResolveResourceRequest(absolute, settings, *lookup).Kind, DiskFile);
    EXPECT_EQ(ResolveResourceRequest("file:///my%20page.html", settings, *lookup).Kind, NotHandled);
  }
}

TEST_F(ResourceResolverTest, NothingIsHandledWhenRequestsAreNotHandled) {
  const TResourceLookup lookup(&FArchive);
  TResourceRequestSettings settings = Settings();
  // With handling off, each kind of request, whether from the archive, beside the executable or
  // absolute, comes back NotHandled with no content type.
  settings.HandleRequests = false;
  const std::vector<std::string> uris = {"file:///index.html", "file:///data/list.json",
                                         "file://" + FRoot + "/outside.txt"};
  for (const std::string& uri : uris) {
    const TResourceSource source = ResolveResourceRequest(uri, settings, lookup);
    EXPECT_EQ(source.Kind, NotHandled) << uri;
    EXPECT_EQ(source.ContentType, "") << uri;
  }
}

// Text types, JSON, JavaScript and "+xml" or "+json" types get "; charset=utf-8" whatever their
// letter case, and the type is echoed as given; images, media, fonts, wasm, PDF and octet streams
// get no charset.
TEST(ResourceResponseHeaders, CarryTheUtf8CharsetForTextOnly) {
  for (const char* type :
       {"text/html", "text/javascript", "TEXT/CSS", "application/json", "application/javascript", "image/svg+xml",
        "application/xhtml+xml", "application/rss+xml", "application/manifest+json", "text/xml"}) {
    EXPECT_EQ(ResourceResponseHeaders(type), "Content-Type: " + std::string(type) + "; charset=utf-8");
  }
  for (const char* type : {"image/x-png", "application/wasm", "video/webm", "audio/ogg", "font/woff2",
                           "application/octet-stream", "application/pdf", "application/ogg"}) {
    EXPECT_EQ(ResourceResponseHeaders(type), "Content-Type: " + std::string(type));
  }
}

}  // namespace
}  // namespace velarin
