/*
 * Streams a page's text as file bytes, gathering short lines in `pending` and passing lines of a
 * chunk or more straight to `write`.
 */
#include "core/bridge/TextFileFormat.h"

#include <algorithm>
#include <string>

namespace velarin {

void FormatTextFileBytes(std::string_view contents, std::size_t chunkSize,
                         const std::function<void(std::string_view)>& write) {
  contents = contents.substr(0, contents.find('\0'));
  std::string pending = "\xEF\xBB\xBF";
  // At most one chunk, or the text plus an eighth for added CRs, plus room for the mark.
  pending.reserve(std::min(chunkSize, contents.size() + contents.size() / 8) + 8);
  const auto flush = [&] {
    if (!pending.empty()) write(pending);
    pending.clear();
  };
  std::size_t pos = 0;
  while (pos < contents.size()) {
    const std::size_t lineEnd = std::min(contents.find_first_of("\r\n", pos), contents.size());
    const std::string_view line = contents.substr(pos, lineEnd - pos);
    if (line.size() >= chunkSize) {
      flush();
      write(line);
    } else {
      // The 2 keeps room for the CR LF appended after the line.
      if (pending.size() + line.size() + 2 > chunkSize) flush();
      pending.append(line);
    }
    pending += "\r\n";
    pos = lineEnd;
    if (pos == contents.size()) break;
    // A CR LF pair is skipped as one break, so "a\r\nb" gives the lines a and b with no empty line
    // between.
    pos += contents.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
  }
  flush();
}

}  // namespace velarin
