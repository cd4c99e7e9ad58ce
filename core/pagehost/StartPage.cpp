/*
 * Turns the IndexHtml setting into at most two candidate names: the written form with only "%20"
 * read as a space, then the fully decoded form. Both names pass the same two checks.
 */
#include "core/pagehost/StartPage.h"

#include "core/text/PercentEncoding.h"
#include "core/text/TextReplace.h"

namespace velarin {

namespace {

// Every segment names something: no empty, "." or ".." one, nothing before a leading "/" or
// after a trailing one.
bool HasOnlyNamedSegments(std::string_view path) {
  // The loop runs up to start == size, so an empty path, a leading "/" and a trailing "/" each
  // give an empty segment; "a//b" and "docs/" fail.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool HasControlOrBackslash(std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> StartPageNames(std::string_view indexHtml) {
  const std::string_view file = indexHtml.substr(0, indexHtml.find_first_of("?#"));
  if (HasControlOrBackslash(file) || !HasOnlyNamedSegments(file)) return {};
  std::vector<std::string> names{ReplaceAll(file, "%20", " ")};
  const std::optional<std::string> decoded = PercentDecode(file);
  // Decoding can create new bad segments or bytes, as "a%2F..%2Fb" or "%00" do, so the decoded
  // name is checked again. When decoding fails, only the written name is kept.
  if (decoded && *decoded != names.front() && !HasControlOrBackslash(*decoded) && HasOnlyNamedSegments(*decoded)) {
    names.push_back(*decoded);
  }
  return names;
}

}  // namespace velarin
