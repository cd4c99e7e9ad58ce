#pragma once

#include <string>
#include <string_view>

namespace velarin {

// Every occurrence of `from` replaced by `to`, in one left-to-right pass: the replacement text
// is not rescanned. An empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace velarin
