#pragma once
// Parsing of the messages the page posts. A message may carry a file of many megabytes as one
// string; the parser moves each string into the parsed value instead of copying it, so a large
// upload is not held once more than the parser itself needs.

#include <nlohmann/json.hpp>

#include <string_view>

namespace velarin {

// The parsed value, or a discarded value (is_discarded()) when the text is not valid JSON.
// A lone surrogate escape (half an emoji, as JavaScript may send it) is read as U+FFFD, as
// wherever the program turns UTF-16 into UTF-8, except in the request identifier (the
// top-level "uuid"), which the reply must give back exactly: there it is kept as its encoded
// surrogate (core/text/LoneSurrogates.h).
nlohmann::json ParseBridgeMessageJson(std::string_view jsonText);

}  // namespace velarin
