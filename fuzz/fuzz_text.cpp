// The text helpers: quoting, splitting, search, URL arguments, values as text, resolutions,
// content types and the UTF-8 conversions under them, each on text of any bytes. Where a helper
// has an inverse or a simpler equivalent, the two must agree.

#include "core/text/CharClasses.h"
#include "core/text/MimeTypes.h"
#include "core/text/StrUtils.h"
#include "core/text/TextReplace.h"
#include "core/text/Utf8.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velarin;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Three things are checked here. Sanitizing already valid text must change nothing. The round trip
// through code points and the round trip through UTF-16 must both give exactly what Utf8Sanitize
// gives, so all three replace invalid bytes the same way. SimpleCaseFold applied twice must equal
// one application. IsWordCharacter is called only so it runs on every code point.
void CheckUtf8(const std::string& text) {
  const std::string valid = Utf8Sanitize(text);
  FUZZ_CHECK(Utf8Sanitize(valid) == valid);
  FUZZ_CHECK(CodePointsToUtf8(Utf8ToCodePoints(text)) == valid);
  FUZZ_CHECK(Utf16ToUtf8(Utf8ToUtf16(text)) == valid);
  for (const char32_t codePoint : Utf8ToCodePoints(text)) {
    const char32_t folded = SimpleCaseFold(codePoint);
    FUZZ_CHECK(SimpleCaseFold(folded) == folded);
    IsWordCharacter(codePoint);
  }
}

// The literal reads back, through a strict JSON parser, as the text with invalid bytes replaced.
void CheckJsonString(const std::string& text) {
  const std::string literal = TStrUtils::StringToJsonString(text);
  // With exceptions turned off, nlohmann returns a discarded value for malformed input, so a bad
  // literal fails the is_string check instead of throwing.
  const nlohmann::json parsed = nlohmann::json::parse(literal, nullptr, false);
  FUZZ_CHECK(parsed.is_string());
  FUZZ_CHECK(parsed.get<std::string>() == Utf8Sanitize(text));
  // Every code point of the literal itself must lie from 0x20 up to below 0x20AC, so anything
  // outside that range has to appear escaped, not raw.
  for (const char32_t codePoint : Utf8ToCodePoints(literal)) FUZZ_CHECK(codePoint >= 0x20 && codePoint < 0x20AC);
}

void CheckSplitting(const std::string& separator, const std::string& text, const std::string& replacement) {
  // Exploding and then imploding with the same separator must give back the text, and the list is
  // never empty, not even for empty text. For example, separator "," and text "a,,b" give "a", ""
  // and "b"; joined with ";" they give "a;;b", which must equal ReplaceAll's result.
  const TArrayStrings items = TStrUtils::ExplodeStrings(separator, text);
  FUZZ_CHECK(!items.empty());
  FUZZ_CHECK(TStrUtils::ImplodeStrings(separator, items) == text);
  if (separator.empty()) {
    // An empty separator must leave the whole text as one item, and ReplaceAll must then change
    // nothing.
    FUZZ_CHECK(items.size() == 1 && ReplaceAll(text, separator, replacement) == text);
  } else {
    FUZZ_CHECK(ReplaceAll(text, separator, replacement) == TStrUtils::ImplodeStrings(replacement, items));
  }
}

void CheckQuoting(const std::string& text) {
  const std::string script = TStrUtils::QuoteJavascript(text);
  // The quoted script must hold no single or double quote. The round trip is checked only for
  // texts that do not already hold the spellings \x27 or \x22.
  FUZZ_CHECK(!Contains(script, "'") && !Contains(script, "\""));
  if (!Contains(text, "\\x27") && !Contains(text, "\\x22")) FUZZ_CHECK(TStrUtils::UnquoteJavascript(script) == text);

  const std::string arguments = TStrUtils::QuoteArguments(text);
  // The same rule for argument quoting, over four characters: the quoted text must hold none of '
  // " : |, and the round trip is skipped when the text already holds any of their \x spellings.
  FUZZ_CHECK(arguments.find_first_of("'\":|") == std::string::npos);
  if (!Contains(text, "\\x27") && !Contains(text, "\\x22") && !Contains(text, "\\x3a") && !Contains(text, "\\x7c")) {
    FUZZ_CHECK(TStrUtils::UnquoteArguments(arguments) == text);
  }
  // Called only so it runs on arbitrary text; nothing is checked on its result.
  TStrUtils::GetJavascriptArrayFromMultilineString(text);
}

// Whatever a byte search finds, the search on code points finds too, in any letter case.
void CheckSearch(const std::string& text, const std::string& rawPattern) {
  // The pattern is sanitized so the byte search and the code-point searches see the same text.
  const std::string pattern = Utf8Sanitize(rawPattern);
  const bool found = !pattern.empty() && Contains(text, pattern);
  const bool matchCase = TStrUtils::SubStringExists(text, pattern, {TSearchOption::MatchCase});
  const bool anyCase = TStrUtils::SubStringExists(text, pattern, {TSearchOption::Down});
  const bool wholeWord =
      TStrUtils::SubStringExists(text, pattern, {TSearchOption::MatchCase, TSearchOption::WholeWord});
  // The implications form a chain. A byte match implies a case-sensitive match, which implies a
  // search without MatchCase also matches. A whole-word match implies a plain case-sensitive one,
  // and an empty pattern never matches.
  FUZZ_CHECK(!found || matchCase);
  FUZZ_CHECK(!matchCase || anyCase);
  FUZZ_CHECK(!wholeWord || matchCase);
  FUZZ_CHECK(!pattern.empty() || !anyCase);
}

void CheckValues(FuzzedDataProvider& input) {
  const auto integer = input.ConsumeIntegral<std::int64_t>();
  FUZZ_CHECK(TStrUtils::OleVarToStr(integer) == std::to_string(integer));

  const double real = input.ConsumeFloatingPoint<double>();
  const std::string realText = TStrUtils::OleVarToStr(real);
  // A finite double must read back exactly through strtod, so the text carries enough digits. NaN
  // and infinities are skipped, since NaN never compares equal.
  if (std::isfinite(real)) FUZZ_CHECK(std::strtod(realText.c_str(), nullptr) == real);

  const std::string date = TStrUtils::OleVarToStr(TDateTime{input.ConsumeFloatingPoint<double>()});
  // The date text has only three allowed lengths: empty, 10 or 19 characters.
  FUZZ_CHECK(date.empty() || date.size() == 10 || date.size() == 19);

  const auto number = input.ConsumeIntegral<std::int32_t>();
  // The width range includes zero and negative values. For example, 7 with width 3 must parse back
  // to 7 and be at least 3 characters long, while any width of 0 or below still needs at least one
  // character.
  const auto length = input.ConsumeIntegralInRange<std::int32_t>(-4, 40);
  const std::string padded = TStrUtils::AddLeadingZeroes(number, length);
  FUZZ_CHECK(std::strtoll(padded.c_str(), nullptr, 10) == number);
  FUZZ_CHECK(padded.size() >= static_cast<std::size_t>(std::max(length, 1)));
}

void CheckOthers(const std::string& text, const std::string& other, std::uint32_t count) {
  // Both start at 0, so the checks below prove StrToResolution wrote them.
  std::int32_t width = 0, height = 0;
  try {
    TStrUtils::StrToResolution(text, width, height);
    FUZZ_CHECK((width == -1) == (height == -1));
    FUZZ_CHECK(width >= -1 && height >= -1);
    // A resolution that was read must come from text containing an "x".
    if (width != -1) FUZZ_CHECK(Contains(text, "x"));
  } catch (const std::out_of_range&) {
    // Even when a number is out of range, both outputs must already hold -1.
    FUZZ_CHECK(width == -1 && height == -1);
  }

  // Count is at most 32, so the expected length cannot overflow.
  FUZZ_CHECK(TStrUtils::RepeatString(other, count).size() == other.size() * count);
  const std::string random = TStrUtils::GetRandomString(static_cast<std::int32_t>(count), other);
  const std::u32string pool = Utf8ToCodePoints(other);
  const std::u32string drawn = Utf8ToCodePoints(random);
  // The random string is counted in code points, not bytes. It holds count of them, each drawn
  // from other's code points, and none when other has no code points.
  FUZZ_CHECK(drawn.size() == (pool.empty() ? 0 : count));
  for (const char32_t codePoint : drawn) FUZZ_CHECK(pool.find(codePoint) != std::u32string::npos);

  std::vector<std::string> arguments;
  TStrUtils::GetUrlArguments(text, arguments);
  for (const std::string& argument : arguments) FUZZ_CHECK(Utf8Sanitize(argument) == argument);

  const std::string capitalized = TStrUtils::Capitalize(text);
  FUZZ_CHECK(capitalized.size() == text.size());
  TStrUtils::FilePathIsHttpUrl(text);
  TStrUtils::FilePathIsAppRelative(text);
  TStrUtils::FilePathIsPluginRelative(text);

  // Any text, even empty or binary, must get some content type.
  FUZZ_CHECK(!TStrUtils::GetFileMIMEType(text).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string separator = input.ConsumeRandomLengthString(8);
  const std::string replacement = input.ConsumeRandomLengthString(8);
  const std::string other = input.ConsumeRandomLengthString(64);
  const auto count = input.ConsumeIntegralInRange<std::uint32_t>(0, 32);
  // Must run before ConsumeRemainingBytesAsString, which takes every byte left. Called afterwards,
  // its integers and doubles would come from an empty provider.
  CheckValues(input);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckUtf8(text);
  CheckJsonString(text);
  CheckSplitting(separator, text, replacement);
  CheckQuoting(text);
  CheckSearch(text, other);
  CheckOthers(text, other, count);
  return 0;
}
