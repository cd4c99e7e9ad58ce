#pragma once
// Percent-escapes of addresses ("%C3%A9" for "é").

#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// Every byte but letters, digits and "-._~" escaped.
std::string PercentEncode(std::string_view text);

// Every "%XX" decoded into its byte; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace velarin
