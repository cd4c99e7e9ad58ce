// The page host's resource resolution: any request URI maps to nothing, to an entry of the
// application's own folder in the archive, or to a file the file system holds. An archive
// result is never an entry outside that folder (the settings, the page script, another
// folder), even though the archive holds such entries; a disk result is either a path inside
// the executable's folder or the absolute path the request names itself, never one the
// resolver made up or cut short.
//
// The first line of the input is the application's folder name in the archive, the rest the
// request URI.

#include "core/pagehost/ResourceResolver.h"
#include "core/text/PercentEncoding.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace velarin;

constexpr std::string_view kAppDirPath = "/opt/fuzz/bin/";

std::string FoldAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Entries of the application's folder "app" and entries beside it; files beside the
// executable and elsewhere.
class TFakeLookup final : public IResourceLookup {
public:
  bool HasArchive() const override { return true; }
  bool HasEntry(const std::string& name) const override { return FEntries.contains(FoldAscii(name)); }
  bool IsRegularFile(const std::string& path) const override { return FFiles.contains(path); }

private:
  std::set<std::string> FEntries = {
      "app/",         "app/index.html", "app/sub/",      "app/sub/deep.css",  "app/my page.html",
      "app/a%2fb.js", "vlr.ini",        "vlr-webviewjs", "other/secret.html", "app2/x.js"};
  std::set<std::string> FFiles = {"/opt/fuzz/bin/index.html", "/opt/fuzz/bin/data/list.json",
                                  "/opt/fuzz/bin/../secret.txt", "/home/me/photo.png", "/etc/passwd"};
};

// The absolute path a URI names: "/" and the URI after its scheme with every further
// "file:///" removed in one pass.
std::string RawPath(std::string_view uri) {
  constexpr std::string_view kPrefix = "file:///";
  std::string path = "/";
  std::size_t from = kPrefix.size();
  for (std::size_t at; (at = uri.find(kPrefix, from)) != std::string_view::npos; from = at + kPrefix.size()) {
    path.append(uri.substr(from, at - from));
  }
  return path.append(uri.substr(from));
}

// The absolute path the URI names once read as a web server would: query and fragment left out,
// escapes decoded. Empty when it has no such reading.
std::string WebRawPath(std::string_view uri) {
  const std::string raw = RawPath(uri);
  const std::optional<std::string> decoded = PercentDecode(std::string_view(raw).substr(0, raw.find_first_of("?#")));
  return decoded ? *decoded : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string appDirName(input.substr(0, newline));
  const std::string_view uri = input.substr(newline + 1);

  static const TFakeLookup lookup;
  const TResourceRequestSettings settings{true, appDirName, std::string(kAppDirPath)};
  const TResourceSource source = ResolveResourceRequest(uri, settings, lookup);

  switch (source.Kind) {
    case TResourceSourceKind::NotHandled:
      FUZZ_CHECK(source.Name.empty() && source.ContentType.empty());
      break;
    case TResourceSourceKind::ArchiveEntry: {
      const std::string folder = appDirName + "/";
      FUZZ_CHECK(!appDirName.empty() && source.Name.starts_with(folder) && source.Name.size() > folder.size());
      FUZZ_CHECK(!source.Name.ends_with('/') && lookup.HasEntry(source.Name));
      // Found with letters folded, the entry itself lies in the folder too.
      FUZZ_CHECK(FoldAscii(source.Name).starts_with(FoldAscii(folder)));
      FUZZ_CHECK(!source.ContentType.empty());
      break;
    }
    case TResourceSourceKind::DiskFile:
      FUZZ_CHECK(source.Name.find('\0') == std::string::npos && lookup.IsRegularFile(source.Name));
      FUZZ_CHECK(source.Name.starts_with(kAppDirPath) || source.Name == RawPath(uri) || source.Name == WebRawPath(uri));
      // Decoding never makes a dot segment that the engine would have resolved.
      FUZZ_CHECK(source.Name.find("/../") == std::string::npos || source.Name == RawPath(uri) ||
                 source.Name.starts_with(kAppDirPath));
      FUZZ_CHECK(!source.ContentType.empty());
      break;
  }

  const TResourceSource off = ResolveResourceRequest(uri, {false, appDirName, std::string(kAppDirPath)}, lookup);
  FUZZ_CHECK(off.Kind == TResourceSourceKind::NotHandled);
  return 0;
}
