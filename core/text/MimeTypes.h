#pragma once
// Content types of served files: a built-in list of extensions, overlaid with the texts of
// the system's MIME database files.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velarin {

inline constexpr std::string_view kDefaultMimeType = "application/octet-stream";

// The built-in "extension=content type" lines in their order. Some extensions appear twice;
// the first line of an extension counts.
std::span<const std::string_view> FixedMimeList();

// The rows for web content that follow the fixed list ("extension=content type").
std::span<const std::string_view> WebMimeList();

class TMimeTable {
public:
  // The fixed list and the web rows after it, then each text in the mime.types format ("type ext1 ext2 ...", "#" starts
  // a comment) applied over it in order. A later text wins over an earlier one, and within a
  // text a later line naming an extension wins over an earlier one.
  static TMimeTable Build(const std::vector<std::string>& mimeTypesTexts);

  // The content type for the extension of fileName (from its last "." on, unless a "\" or
  // ":" follows that dot), or kDefaultMimeType.
  std::string Lookup(std::string_view fileName) const;

private:
  std::unordered_map<std::string, std::string> FTypes;  // lower-case ".ext" -> type
};

// Where the process table gets its overlay texts. The table is built once, at the first
// lookup, so the source must be set before that; with none set the fixed list stands alone.
void SetMimeDatabaseSource(std::function<std::vector<std::string>()> source);

// The table that TStrUtils::GetFileMIMEType consults.
const TMimeTable& ProcessMimeTable();

}  // namespace velarin
