#pragma once
// The URI scheme that stands in for "file:///" in the web view: WebKit cannot hand "file:"
// requests to the application, so "file:///P" is loaded as "vlr-app://app/P" and reported back
// as "file:///P".

#include <optional>
#include <string>
#include <string_view>

namespace velarin::engine {

inline constexpr const char* kAppScheme = "vlr-app";

// "file:///P" or "file://localhost/P" as "vlr-app://app/P"; nothing for other URIs, file URIs
// naming another host included.
std::optional<std::string> AppUriFromFileUri(std::string_view uri);

// "vlr-app://app/P" as "file:///P"; every other URI unchanged.
std::string FileUriFromAppUri(std::string_view uri);

}  // namespace velarin::engine
