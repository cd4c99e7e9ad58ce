/*
 * Splits response header text into trimmed name-value pairs, rejecting the whole text at its first
 * malformed line.
 */
#include "engine/HeaderLines.h"

namespace velarin::engine {
namespace {

// All-blank text gives an empty view; otherwise the span from first to last non-blank, e.g. " a
// b\t" gives "a b".
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<THeaderLine>> ParseHeaderLines(std::string_view text) {
  std::vector<THeaderLine> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the rest is the last line and text becomes empty, ending the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;

    const auto colon = line.find(':');
    // Any CR still present after the trailing one is dropped is a stray CR, as in "A: b\rc".
    if (colon == std::string_view::npos || line.find('\r') != std::string_view::npos) return std::nullopt;
    const std::string_view name = Trim(line.substr(0, colon));
    if (name.empty() || name.find_first_of(" \t\r") != std::string_view::npos) return std::nullopt;
    // Only the first colon splits, so "Host: x:8080" gives the value "x:8080"; repeated names are
    // all kept, in order.
    lines.push_back({std::string(name), std::string(Trim(line.substr(colon + 1)))});
  }
  return lines;
}

}  // namespace velarin::engine
