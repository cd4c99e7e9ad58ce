#include "core/bridge/TextFileFormat.h"

#include <algorithm>

namespace velarin {

std::string FormatTextFileBytes(std::string_view contents) {
  contents = contents.substr(0, contents.find('\0'));
  std::string bytes = "\xEF\xBB\xBF";
  bytes.reserve(bytes.size() + contents.size() + contents.size() / 8 + 2);
  std::size_t pos = 0;
  while (pos < contents.size()) {
    const std::size_t lineEnd = std::min(contents.find_first_of("\r\n", pos), contents.size());
    bytes.append(contents.substr(pos, lineEnd - pos));
    bytes += "\r\n";
    pos = lineEnd;
    if (pos == contents.size()) break;
    pos += contents.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
  }
  return bytes;
}

}  // namespace velarin
