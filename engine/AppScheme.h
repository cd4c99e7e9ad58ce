#pragma once
// The URI scheme that stands in for "file:///" in the web view: WebKit cannot hand "file:"
// requests to the application, so "file:///P" is loaded as "vlr-app://app/P" and reported back
// as "file:///P".

#include <optional>
#include <string>
#include <string_view>

namespace velarin::engine {

inline constexpr const char* kAppScheme = "vlr-app";
// The application's own documents, as a WebKit user-content pattern: the engine's scripts and
// the message channel exist only in documents whose address matches it.
inline constexpr const char* kAppDocumentPattern = "vlr-app://app/*";

// True for an address of the application's own origin ("vlr-app://app/...").
bool IsAppUri(std::string_view uri);

// "file:///P" or "file://localhost/P" as "vlr-app://app/P"; nothing for other URIs, file URIs
// naming another host included.
std::optional<std::string> AppUriFromFileUri(std::string_view uri);

// "vlr-app://app/P" as "file:///P"; every other URI unchanged.
std::string FileUriFromAppUri(std::string_view uri);

}  // namespace velarin::engine
