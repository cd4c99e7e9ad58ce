/*
 * Matches URIs against star patterns and keeps the filters as pattern-context pairs in the order
 * they were added. Duplicates are allowed, Remove drops only the first equal pair, and Matches
 * ignores the context.
 */
#include "engine/ResourceFilters.h"

#include <algorithm>

namespace velarin::engine {

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  // Greedy matching with backtracking to the last star: linear in practice, no recursion.
  std::size_t p = 0, t = 0;
  std::size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      // After a mismatch past a star, the star swallows one more text character and matching
      // resumes just after it. For example, "a*c" against "abbc" tries 'c' at text positions 1, 2
      // and 3 and matches at 3.
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match the empty rest, so "abc*" matches "abc"; an empty pattern matches only
  // empty text.
  return p == pattern.size();
}

void TResourceFilters::Add(std::string pattern, TWebResourceContext context) {
  FFilters.emplace_back(std::move(pattern), context);
}

bool TResourceFilters::Remove(const std::string& pattern, TWebResourceContext context) {
  const auto found = std::find(FFilters.begin(), FFilters.end(), std::make_pair(pattern, context));
  if (found == FFilters.end()) return false;
  FFilters.erase(found);
  return true;
}

bool TResourceFilters::Matches(std::string_view uri) const {
  return std::any_of(FFilters.begin(), FFilters.end(),
                     [uri](const auto& filter) { return WildcardMatch(filter.first, uri); });
}

}  // namespace velarin::engine
