/*
 * Rewrites addresses between file URIs and the application's own scheme by prefix alone. The path
 * after the prefix is copied untouched. Prefixes are compared without regard to letter case.
 */
#include "engine/AppScheme.h"

#include <algorithm>
#include <cctype>

namespace velarin::engine {
namespace {

constexpr std::string_view kAppPrefix = "vlr-app://app/";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::optional<std::string> AppUriFromFileUri(std::string_view uri) {
  for (const std::string_view prefix : {std::string_view("file:///"), std::string_view("file://localhost/")}) {
    if (StartsWithIgnoringCase(uri, prefix)) return std::string(kAppPrefix) + std::string(uri.substr(prefix.size()));
  }
  return std::nullopt;
}

bool IsAppUri(std::string_view uri) { return StartsWithIgnoringCase(uri, kAppPrefix); }

std::string FileUriFromAppUri(std::string_view uri) {
  // Only the prefix is swapped; the rest of the address, query and fragment included, passes
  // through as it is.
  if (StartsWithIgnoringCase(uri, kAppPrefix)) return "file:///" + std::string(uri.substr(kAppPrefix.size()));
  return std::string(uri);
}

}  // namespace velarin::engine
