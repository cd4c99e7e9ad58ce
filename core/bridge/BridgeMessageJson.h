#pragma once
// Parsing of the messages the page posts. A message may carry a file of many megabytes as one
// string: such a string is not copied at all but left where it lies in the message text (a text
// slice, below), and the parser moves every other string into the parsed value.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace velarin {

// The parsed value, or a discarded value (is_discarded()) when the text is not valid JSON.
// A lone surrogate escape (half an emoji, as JavaScript may send it) is read as U+FFFD, as
// wherever the program turns UTF-16 into UTF-8, except in the request identifier (the
// top-level "uuid"), which the reply must give back exactly: there it is kept as its encoded
// surrogate (core/text/LoneSurrogates.h).
//
// String values of kTextSliceMinSize bytes or more inside the message's members (the arguments in
// "data") become text slices: values that refer to the literal in `jsonText`, which must outlive
// the parsed value. The argument readers (BrowserExternalModule.h) read them as strings.
nlohmann::json ParseBridgeMessageJson(std::string_view jsonText);

inline constexpr std::size_t kTextSliceMinSize = std::size_t{64} * 1024;

bool IsTextSlice(const nlohmann::json& value);

// The text of a text slice: where it lies in the message when it holds no escapes, otherwise
// decoded into `storage` (a lone surrogate escape gives U+FFFD).
std::string_view TextSliceText(const nlohmann::json& value, std::string& storage);

}  // namespace velarin
