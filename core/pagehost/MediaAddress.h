#pragma once
// WebKit's media player cannot read the application's own scheme, so the application's media
// reach it from a loopback HTTP address: "http://127.0.0.1:PORT/TOKEN/P" stands for the page
// address "file:///P". TOKEN is secret to the application's pages; a request without it names
// nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// "http://127.0.0.1:PORT/TOKEN/": the address media paths are put behind.
std::string MediaBaseAddress(std::uint16_t port, std::string_view token);

// The "file:///" address that a request for `path` (as sent, escapes kept) with `query` names:
// "/TOKEN/P" gives "file:///P", with "?query" when there is one. Nothing unless the first
// segment is the token, or when the token is empty or no path follows it. The token is
// compared in time independent of where it differs.
std::optional<std::string> FileUriFromMediaPath(std::string_view path, std::optional<std::string_view> query,
                                                std::string_view token);

// The page script that maps media addresses (`scriptTemplate`) with the base address put in
// for its placeholder.
std::string BuildMediaAddressScript(std::string_view scriptTemplate, std::string_view baseAddress);

}  // namespace velarin
