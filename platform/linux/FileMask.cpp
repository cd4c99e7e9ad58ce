/*
 * Splits a mask at semicolons and trims each pattern. It then matches the case-folded pattern
 * against the case-folded name with GLib's simple glob matcher.
 */
#include "platform/linux/FileMask.h"

#include <glib.h>

#include <string>

#include "platform/linux/GLibHandles.h"

namespace velarin::platform {

namespace {

using TGString = TGlibPtr<gchar, g_free>;

// Case folded, so that "A.PNG" and "a.png" compare equal; invalid UTF-8 is made valid first.
TGString Folded(std::string_view text) {
  // An empty view may carry a null data pointer, so the empty literal is passed instead.
  const TGString valid(g_utf8_make_valid(text.empty() ? "" : text.data(), static_cast<gssize>(text.size())));
  return TGString(g_utf8_casefold(valid.get(), -1));
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool MatchesFileMask(std::string_view fileName, std::string_view mask) {
  const TGString name = Folded(fileName);
  bool anyPattern = false;
  // With <= a final empty piece is also visited: for "*.png;" that is "*.png" and then an empty
  // piece, which is skipped.
  for (std::size_t start = 0; start <= mask.size();) {
    std::size_t end = mask.find(';', start);
    if (end == std::string_view::npos) end = mask.size();
    const std::string_view pattern = Trimmed(mask.substr(start, end - start));
    start = end + 1;
    if (pattern.empty()) continue;
    anyPattern = true;
    // Tested before the glob, because the glob "*.*" would require a dot in the name.
    if (pattern == "*" || pattern == "*.*") return true;
    if (g_pattern_match_simple(Folded(pattern).get(), name.get())) return true;
  }
  // A mask of only blanks and semicolons, such as " ; ", matches every name.
  return !anyPattern;
}

}  // namespace velarin::platform
