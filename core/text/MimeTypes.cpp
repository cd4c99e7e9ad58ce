/*
 * Builds the extension-to-content-type table and its process-wide instance. Build feeds the fixed
 * and web "extension=type" lines, then each mime.types text, into TMimeRows. TMimeRows keeps the
 * rows in order and lets later settings overwrite an extension's first row. ToTable then keeps
 * only the first row of each extension. ProcessMimeTable builds the table once, on its first call,
 * from the reader SetMimeDatabaseSource stored under the source's mutex.
 */
#include "core/text/MimeTypes.h"

#include <cwctype>
#include <mutex>
#include <utility>

#include "core/text/Utf8.h"

namespace velarin {

namespace {

// Lower-cases every letter, not only ASCII ones, as the current locale defines them.
std::string LowerCase(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t codePoint = Utf8DecodeNext(text, pos);
    // Each code point is lowered separately and re-encoded, so the result's byte length can differ
    // from the input's.
    Utf8AppendCodePoint(result, static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(codePoint))));
  }
  return result;
}

std::string NormalizeExtension(std::string_view extension) {
  std::string result = LowerCase(extension);
  // Both ".HTML" and "html" become ".html", the form Lookup searches for.
  if (!result.starts_with('.')) result.insert(result.begin(), '.');
  return result;
}

// The rows the table is made from, in order. Setting an extension replaces its first row,
// so an overlay beats the fixed list even for an extension listed twice there.
class TMimeRows {
public:
  void Append(std::string_view extension, std::string_view type) {
    std::string key = NormalizeExtension(extension);
    // try_emplace keeps the index of the first row only; later Appends of the same key add rows
    // that Set never touches.
    FFirstRow.try_emplace(key, FRows.size());
    FRows.emplace_back(std::move(key), LowerCase(type));
  }

  void Set(std::string_view extension, std::string_view type) {
    // An unseen extension is appended as a new row; a known one overwrites the type of its first
    // row and leaves any duplicate rows alone.
    const auto found = FFirstRow.find(NormalizeExtension(extension));
    if (found == FFirstRow.end())
      Append(extension, type);
    else
      FRows[found->second].second = LowerCase(type);
  }

  // The first row of each extension counts.
  std::unordered_map<std::string, std::string> ToTable() const {
    std::unordered_map<std::string, std::string> table;
    // try_emplace ignores later rows for an extension already in the table, so the first row wins.
    for (const auto& [extension, type] : FRows) table.try_emplace(extension, type);
    return table;
  }

private:
  std::vector<std::pair<std::string, std::string>> FRows;
  std::unordered_map<std::string, std::size_t> FFirstRow;
};

// Treating \r as a blank lets CRLF files split into the same words as LF ones.
constexpr std::string_view kBlanks = " \t\r\v\f";

// Each line names a content type, then its extensions; a word that starts with "#" starts a
// comment that runs to the end of the line.
void ApplyMimeTypesText(std::string_view text, TMimeRows& rows) {
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    // A final line without a newline is still read; a trailing newline leaves empty text, which
    // ends the loop.
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);

    std::string_view type;
    while (true) {
      const std::size_t start = line.find_first_not_of(kBlanks);
      if (start == std::string_view::npos || line[start] == '#') break;
      const std::size_t end = line.find_first_of(kBlanks, start);
      const std::string_view word = line.substr(start, end - start);
      line = end == std::string_view::npos ? std::string_view() : line.substr(end);
      // The first word is the type and each later word is an extension set to it: "text/html html
      // htm" sets .html and .htm. A line with only a type changes nothing.
      if (type.empty())
        type = word;
      else
        rows.Set(word, type);
    }
  }
}

struct TMimeDatabaseSource {
  std::mutex Lock;
  std::function<std::vector<std::string>()> Read;
};

TMimeDatabaseSource& ProcessSource() {
  // A function-local static is initialised once, thread-safely, on first use.
  static TMimeDatabaseSource source;
  return source;
}

}  // namespace

TMimeTable TMimeTable::Build(const std::vector<std::string>& mimeTypesTexts) {
  TMimeRows rows;
  // The fixed list goes in before the web rows, so for an extension in both, the fixed list's
  // first row stands unless a text overlays it.
  for (const auto list : {FixedMimeList(), WebMimeList()}) {
    for (const std::string_view line : list) {
      const std::size_t equals = line.find('=');
      rows.Append(line.substr(0, equals), line.substr(equals + 1));
    }
  }
  for (const std::string& text : mimeTypesTexts) ApplyMimeTypesText(text, rows);

  TMimeTable table;
  table.FTypes = rows.ToTable();
  return table;
}

std::string TMimeTable::Lookup(std::string_view fileName) const {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::string(kDefaultMimeType);
  const std::string_view extension = fileName.substr(dot);
  // Only the text from the last dot counts, so "a.tar.gz" looks up ".gz"; "dir.d\file" has a
  // backslash after its dot and gets the default.
  if (extension.find_first_of("\\:") != std::string_view::npos) return std::string(kDefaultMimeType);

  // The extension is lower-cased like the keys, so ".PNG" finds ".png".
  const auto found = FTypes.find(LowerCase(extension));
  return found == FTypes.end() ? std::string(kDefaultMimeType) : found->second;
}

void SetMimeDatabaseSource(std::function<std::vector<std::string>()> source) {
  TMimeDatabaseSource& processSource = ProcessSource();
  const std::lock_guard lock(processSource.Lock);
  processSource.Read = std::move(source);
}

const TMimeTable& ProcessMimeTable() {
  // The reader is copied under the lock and called outside it, so the lock is not held while it
  // runs; a source set after this first call is never read.
  static const TMimeTable table = [] {
    std::function<std::vector<std::string>()> read;
    {
      TMimeDatabaseSource& processSource = ProcessSource();
      const std::lock_guard lock(processSource.Lock);
      read = processSource.Read;
    }
    return TMimeTable::Build(read ? read() : std::vector<std::string>());
  }();
  return table;
}

}  // namespace velarin
