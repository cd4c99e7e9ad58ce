#pragma once
// JSON helpers for the messages between the host and the page.

#include <optional>
#include <string>
#include <string_view>

namespace velarin::engine {

// The text as a JSON string literal (also a JavaScript one); invalid UTF-8 becomes U+FFFD.
std::string JsonStringLiteral(std::string_view text);

// True when the text is one complete JSON value; escapes of lone surrogates count as text, as
// they do for JavaScript.
bool IsJson(std::string_view text);

// The string a JSON text holds; nothing when it holds another kind of value or is not JSON.
std::optional<std::string> JsonStringValue(std::string_view json);

}  // namespace velarin::engine
