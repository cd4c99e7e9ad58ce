#pragma once
// Base64 decoding by a fixed, forgiving rule, for data the page hands over to be stored as
// bytes. Nothing is rejected: the page gets its file, whatever the text held.

#include <cstddef>
#include <functional>
#include <string_view>

namespace velarin {

// Decodes `text` four characters at a time with the standard alphabet ("A"-"Z", "a"-"z",
// "0"-"9", "+", "/"). A final group of fewer than four characters is ignored; when the last
// full group ends with "=" one byte is dropped, with "==" two. Every other character ("="
// elsewhere, line breaks, spaces, a data-URL prefix) counts as the value 0, like "A", and is
// not skipped. The bytes go to `sink` in pieces of at most `chunkSize` bytes (at least one
// group of three), so no copy of the whole result is ever held.
void Base64Decode(std::string_view text, std::size_t chunkSize, const std::function<void(std::string_view)>& sink);

}  // namespace velarin
