#pragma once
// The browser's zoom factor as the page reads and writes it through the bridge.

#include <string>
#include <string_view>

namespace velarin {

// The shortest general form with up to 15 significant digits ("1", "1.25", "1e-05"), written
// with `decimalSeparator`, independent of the process locale.
std::string FormatZoomFactor(double zoomFactor, std::string_view decimalSeparator);

// "." is the only decimal separator, whatever the user's settings. Spaces around the number
// and a leading "+" are allowed; the whole text must be one finite number, otherwise false.
bool TryParseZoomFactor(std::string_view text, double& zoomFactor);

}  // namespace velarin
