#include "core/text/StrUtils.h"

#include "core/text/HexDigit.h"
#include "core/text/Utf8.h"

namespace velarin {

namespace {

// "+" is a space in form data; a "%" not followed by two hex digits stays as it is. The
// decoded bytes are read as UTF-8, invalid ones becoming U+FFFD.
std::string DecodeArgument(std::string_view item) {
  std::string bytes;
  bytes.reserve(item.size());
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (c == '+') {
      bytes += ' ';
      continue;
    }
    if (c == '%' && i + 2 < item.size()) {
      const int high = HexDigitValue(item[i + 1]);
      const int low = HexDigitValue(item[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += c;
  }
  return Utf8Sanitize(bytes);
}

}  // namespace

void TStrUtils::GetUrlArguments(std::string_view url, std::vector<std::string>& arguments) {
  arguments.clear();
  // The fragment is not part of the query, even when it holds a "?".
  const std::string_view withoutFragment = url.substr(0, url.find('#'));
  const std::size_t queryStart = withoutFragment.find('?');
  if (queryStart == std::string_view::npos) return;
  const std::string_view query = withoutFragment.substr(queryStart + 1);
  if (query.empty()) return;
  for (const std::string& item : ExplodeStrings("&", query)) arguments.push_back(DecodeArgument(item));
}

}  // namespace velarin
