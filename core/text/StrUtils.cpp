/*
 * Splits and joins strings, quotes text for scripts and arguments, formats numbers, parses
 * resolutions and tests path prefixes. The quote and unquote pairs share the TReplacement rules.
 * Quoting applies them in order through ReplaceEach, and unquoting applies the Reversed rules in
 * the same order. Case handling is ASCII only.
 */
#include "core/text/StrUtils.h"

#include "core/text/TextReplace.h"

#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace velarin {

namespace {

using TReplacement = std::pair<std::string_view, std::string_view>;

// One left-to-right pass per rule; text produced by a rule is not rescanned by it.
std::string ReplaceEach(std::string_view value, std::initializer_list<TReplacement> rules) {
  std::string text(value);
  // Each rule runs over the output of the ones before it: "'" becomes "\x27", which holds no
  // quote, colon or bar for later rules to change.
  for (const auto& [from, to] : rules) text = ReplaceAll(text, from, to);
  return text;
}

constexpr TReplacement kApostrophe{"'", "\\x27"};
constexpr TReplacement kQuotationMark{"\"", "\\x22"};
constexpr TReplacement kColon{":", "\\x3a"};
constexpr TReplacement kVerticalLine{"|", "\\x7c"};

// Swaps from and to, so unquoting maps "\x27" back to "'"; "\X27" is not matched.
constexpr TReplacement Reversed(TReplacement rule) { return {rule.second, rule.first}; }

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  return true;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts every control byte and the space as blank, NUL included.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Bytes up to 0x20 are ASCII controls and the space, never part of a longer UTF-8
// sequence, so trimming them bytewise is safe.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t DigitRunEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

std::int32_t ResolutionNumber(std::string_view digits) {
  std::int32_t number = 0;
  // Only overflow throws, because the digits come from DigitRunEnd; leading zeros are accepted, so
  // "007" gives 7.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc::result_out_of_range)
    throw std::out_of_range("resolution number " + std::string(digits) + " does not fit a 32-bit integer");
  return number;
}

}  // namespace

TArrayStrings TStrUtils::ExplodeStrings(std::string_view separator, std::string_view value) {
  TArrayStrings result;
  std::size_t start = 0;
  // With an empty separator the loop is skipped and the whole value is one item; "," on "a,,b,"
  // gives "a", "", "b", "".
  if (!separator.empty()) {
    // The search resumes after each separator, so matches never overlap: "aaa" split by "aa" gives
    // "" and "a".
    for (std::size_t found; (found = value.find(separator, start)) != std::string_view::npos;
         start = found + separator.size())
      result.emplace_back(value.substr(start, found - start));
  }
  result.emplace_back(value.substr(start));
  return result;
}

std::string TStrUtils::ImplodeStrings(std::string_view separator, const TArrayStrings& arrayString) {
  std::string result;
  for (std::size_t i = 0; i < arrayString.size(); ++i) {
    // An empty array gives an empty string, and a single item gets no separator.
    if (i > 0) result.append(separator);
    result.append(arrayString[i]);
  }
  return result;
}

std::string TStrUtils::QuoteJavascript(std::string_view value) {
  return ReplaceEach(value, {kApostrophe, kQuotationMark});
}

std::string TStrUtils::UnquoteJavascript(std::string_view value) {
  // Applied to text that was never quoted, this still turns any "\x27" or "\x22" in it into quote
  // characters.
  return ReplaceEach(value, {Reversed(kApostrophe), Reversed(kQuotationMark)});
}

std::string TStrUtils::QuoteArguments(std::string_view value) {
  return ReplaceEach(value, {kApostrophe, kQuotationMark, kColon, kVerticalLine});
}

std::string TStrUtils::UnquoteArguments(std::string_view value) {
  return ReplaceEach(value,
                     {Reversed(kApostrophe), Reversed(kQuotationMark), Reversed(kColon), Reversed(kVerticalLine)});
}

std::string TStrUtils::GetJavascriptArrayFromMultilineString(std::string_view value) {
  std::string result;
  for (const std::string& line : ExplodeStrings("\n", value)) {
    // Emptiness is checked before trimming, so a line of only spaces still adds an empty pair of
    // quotes.
    if (line.empty()) continue;
    if (!result.empty()) result += ", ";
    result += '"';
    result += QuoteJavascript(TrimBlanks(line));
    result += '"';
  }
  return result;
}

std::string TStrUtils::AddLeadingZeroes(std::int32_t number, std::int32_t length) {
  // Widening to 64 bits lets the lowest int32 be negated: -2147483648 becomes "2147483648" before
  // the sign goes back on.
  const std::int64_t wide = number;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  // length counts digits only: AddLeadingZeroes(-5, 3) gives "-005".
  if (length > 0 && text.size() < static_cast<std::size_t>(length))
    text.insert(0, static_cast<std::size_t>(length) - text.size(), '0');
  if (number < 0) text.insert(0, 1, '-');
  return text;
}

void TStrUtils::StrToResolution(std::string_view value, std::int32_t& width, std::int32_t& height) {
  width = -1;
  height = -1;
  // The leftmost match of "([0-9]+)x([0-9]+)": a whole run of digits followed by "x" and a
  // digit. If a run does not qualify, no later start inside the same run can.
  for (std::size_t pos = 0; pos < value.size();) {
    if (!IsDigit(value[pos])) {
      ++pos;
      continue;
    }
    const std::size_t widthEnd = DigitRunEnd(value, pos);
    // The run must be followed by "x" and a digit, so "12x" and "12X3" fail and the scan moves
    // past the run: "a12x 640x480" gives 640 by 480.
    if (widthEnd + 1 < value.size() && value[widthEnd] == 'x' && IsDigit(value[widthEnd + 1])) {
      const std::size_t heightEnd = DigitRunEnd(value, widthEnd + 1);
      // Both numbers are parsed before either output is set, so a throw leaves width and height at
      // -1.
      const std::int32_t parsedWidth = ResolutionNumber(value.substr(pos, widthEnd - pos));
      const std::int32_t parsedHeight = ResolutionNumber(value.substr(widthEnd + 1, heightEnd - widthEnd - 1));
      width = parsedWidth;
      height = parsedHeight;
      return;
    }
    pos = widthEnd;
  }
}

std::string TStrUtils::RepeatString(std::string_view value, std::uint32_t count) {
  std::string result;
  // Compares count with max_size / size before multiplying, so the product cannot overflow; an
  // empty value or a count of 0 gives an empty string.
  if (!value.empty() && count > result.max_size() / value.size())
    throw std::length_error("RepeatString: result too long");
  result.reserve(value.size() * count);
  for (std::uint32_t i = 0; i < count; ++i) result.append(value);
  return result;
}

std::string TStrUtils::Capitalize(std::string_view value) {
  std::string result(value);
  // Only an ASCII first byte a..z changes; a multi-byte first letter such as "é" stays as it is.
  if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') result[0] = static_cast<char>(result[0] - 'a' + 'A');
  return result;
}

bool TStrUtils::FilePathIsHttpUrl(std::string_view path) {
  // The scheme and both slashes are needed, so "http:" alone does not count.
  return StartsWithIgnoringCase(path, "http://") || StartsWithIgnoringCase(path, "https://");
}

// Also matches "App/Files/..."; a backslash-separated "app\files\" does not match.
bool TStrUtils::FilePathIsAppRelative(std::string_view path) { return StartsWithIgnoringCase(path, "app/files/"); }

bool TStrUtils::FilePathIsPluginRelative(std::string_view path) { return StartsWithIgnoringCase(path, "app/plugins/"); }

}  // namespace velarin
