/*
 * Converts the zoom factor between double and text with charconv, which ignores the process
 * locale; on output only the decimal point is swapped.
 */
#include "core/bridge/ZoomText.h"

#include <charconv>
#include <cmath>

namespace velarin {

std::string FormatZoomFactor(double zoomFactor, std::string_view decimalSeparator) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, zoomFactor, std::chars_format::general, 15);
  // A failed conversion gives an empty text.
  std::string text(buffer, error == std::errc() ? end : buffer);
  const std::size_t point = text.find('.');
  // Only the first "." is replaced, so 1.25 with "," becomes "1,25".
  if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
  return text;
}

bool TryParseZoomFactor(std::string_view text, double& zoomFactor) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  // Only spaces are trimmed; a tab makes the text fail.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars takes a "-" but not a "+"; a "+" may not be followed by a second sign.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Trailing text such as "1.5x" fails, as do "inf" and "nan", which from_chars accepts.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  zoomFactor = value;
  return true;
}

}  // namespace velarin
