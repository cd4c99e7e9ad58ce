/*
 * Tells whether one text contains another by comparing code points decoded from UTF-8. Case is
 * folded on both sides unless MatchCase is among the options. With WholeWord, a match only counts
 * when no word character touches it on either side.
 */
#include "core/text/StrUtils.h"

#include <algorithm>

#include "core/text/CharClasses.h"
#include "core/text/Utf8.h"

namespace velarin {

namespace {

bool HasOption(const TSearchOptions& options, TSearchOption option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::u32string SearchText(std::string_view text, bool matchCase) {
  std::u32string codePoints = Utf8ToCodePoints(text);
  if (!matchCase) std::transform(codePoints.begin(), codePoints.end(), codePoints.begin(), SimpleCaseFold);
  return codePoints;
}

}  // namespace

bool TStrUtils::SubStringExists(std::string_view aString, std::string_view aSubString, const TSearchOptions& options) {
  const bool matchCase = HasOption(options, TSearchOption::MatchCase);
  const bool wholeWord = HasOption(options, TSearchOption::WholeWord);
  const std::u32string text = SearchText(aString, matchCase);
  const std::u32string pattern = SearchText(aSubString, matchCase);
  // An empty pattern matches nowhere, whereas std::search would report a match at the very start.
  if (pattern.empty()) return false;

  // A rejected whole-word match restarts the search one code point later, so overlapping
  // candidates are still tried.
  for (auto match = std::search(text.begin(), text.end(), pattern.begin(), pattern.end()); match != text.end();
       match = std::search(match + 1, text.end(), pattern.begin(), pattern.end())) {
    if (!wholeWord) return true;
    const auto after = match + static_cast<std::ptrdiff_t>(pattern.size());
    // The start and the end of the text both count as word boundaries.
    const bool wordStartsHere = match == text.begin() || !IsWordCharacter(*(match - 1));
    const bool wordEndsHere = after == text.end() || !IsWordCharacter(*after);
    if (wordStartsHere && wordEndsHere) return true;
  }
  return false;
}

}  // namespace velarin
