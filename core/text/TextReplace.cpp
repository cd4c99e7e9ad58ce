/*
 * Copies the text between matches of from, appends to at each match, and finally appends the tail
 * after the last match.
 */
#include "core/text/TextReplace.h"

namespace velarin {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string replaced;
  replaced.reserve(text.size());
  std::size_t start = 0;
  // Searching resumes after the matched text, so matches never overlap.
  for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
    replaced.append(text, start, found - start);
    replaced.append(to);
  }
  replaced.append(text, start);
  return replaced;
}

}  // namespace velarin
