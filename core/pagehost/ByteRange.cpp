/*
 * Reads a Range header against a resource size and answers whole, one part or unsatisfiable.
 * SelectByteRange checks the unit and that the list holds exactly one element, then ParseRangeSpec
 * turns that element into inclusive bounds clipped to the size, with ParseNumber and ListElements
 * doing the lexing. Anything that cannot be read falls back to the whole resource.
 */
#include "core/pagehost/ByteRange.h"

#include <limits>
#include <vector>

namespace velarin {
namespace {

// Both the saturated value of an overlong number and the open end of "first-"; either is then
// clipped to size - 1.
constexpr std::uint64_t kNoNumber = std::numeric_limits<std::uint64_t>::max();

// Only space and tab count, the optional white space around list elements.
bool IsOptionalWhiteSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && IsOptionalWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsOptionalWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Decimal digits only; a value too large for 64 bits saturates, which lies beyond any size.
std::optional<std::uint64_t> ParseNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checks before multiplying whether value * 10 + digit would pass the maximum; once saturated,
    // the value stays there for every later digit.
    value = value > (kNoNumber - digit) / 10 ? kNoNumber : value * 10 + digit;
  }
  return value;
}

// The non-empty elements of a comma-separated list (a list may hold empty elements).
std::vector<std::string_view> ListElements(std::string_view list) {
  std::vector<std::string_view> elements;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view element = TrimWhiteSpace(list.substr(0, comma));
    // Skipping empty elements lets ", 0-9 ," count as a single spec.
    if (!element.empty()) elements.push_back(element);
    if (comma == std::string_view::npos) return elements;
    list.remove_prefix(comma + 1);
  }
}

// One range-spec: "first-last", "first-" or "-suffix".
std::optional<TByteRange> ParseRangeSpec(std::string_view spec, std::uint64_t size) {
  const std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view firstText = spec.substr(0, dash);
  const std::string_view lastText = spec.substr(dash + 1);

  if (firstText.empty()) {
    const auto suffix = ParseNumber(lastText);
    if (!suffix) return std::nullopt;
    // A suffix of zero asks for no bytes, which no part can give.
    if (*suffix == 0) return TByteRange{TRangeKind::Unsatisfiable};
    // Size 1000: "-500" gives 500..999, and "-2000" gives 0..999, the whole resource as a part.
    return TByteRange{TRangeKind::Part, *suffix >= size ? 0 : size - *suffix, size - 1};
  }

  const auto first = ParseNumber(firstText);
  if (!first) return std::nullopt;
  std::uint64_t last = kNoNumber;
  if (!lastText.empty()) {
    const auto parsed = ParseNumber(lastText);
    // A last before first, as in "200-100", makes the spec invalid, so the header is ignored
    // rather than answered as unsatisfiable.
    if (!parsed || *parsed < *first) return std::nullopt;
    last = *parsed;
  }
  // Size 1000: "1000-" is unsatisfiable here, while "200-" and "200-5000" both give 200..999
  // below.
  if (*first >= size) return TByteRange{TRangeKind::Unsatisfiable};
  return TByteRange{TRangeKind::Part, *first, last >= size ? size - 1 : last};
}

}  // namespace

TByteRange SelectByteRange(std::optional<std::string_view> range, bool hasIfRange, std::uint64_t size) {
  // An empty resource has no byte to point at; it is always sent whole.
  if (!range || hasIfRange || size == 0) return {};
  const std::size_t equals = range->find('=');
  // The unit is compared without case ("Bytes=0-9" counts) but with nothing trimmed around it.
  if (equals == std::string_view::npos || !EqualsIgnoringAsciiCase(range->substr(0, equals), "bytes")) return {};
  const std::vector<std::string_view> specs = ListElements(range->substr(equals + 1));
  // Several ranges, as in "0-9,20-29", and an empty list are both sent whole.
  if (specs.size() != 1) return {};
  return ParseRangeSpec(specs.front(), size).value_or(TByteRange{});
}

}  // namespace velarin
