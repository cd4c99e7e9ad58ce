#include "core/pagehost/MediaAddress.h"

#include "core/text/StrUtils.h"
#include "core/text/TextReplace.h"

namespace velarin {
namespace {

// The script names its base address by this string literal, quotes included.
constexpr std::string_view kBasePlaceholder = "\"@MEDIA_BASE@\"";

// Looks at every byte whatever the first difference, so the answer's timing tells nothing
// about how much of a guess was right. The length is no secret.
bool SameToken(std::string_view given, std::string_view token) {
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return difference == 0;
}

}  // namespace

std::string MediaBaseAddress(std::uint16_t port, std::string_view token) {
  return "http://127.0.0.1:" + std::to_string(port) + "/" + std::string(token) + "/";
}

std::optional<std::string> FileUriFromMediaPath(std::string_view path, std::optional<std::string_view> query,
                                                std::string_view token) {
  if (token.empty() || !path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos || !SameToken(path.substr(0, slash), token)) return std::nullopt;
  const std::string_view rest = path.substr(slash + 1);
  if (rest.empty()) return std::nullopt;
  std::string uri = "file:///" + std::string(rest);
  if (query) uri += "?" + std::string(*query);
  return uri;
}

std::string BuildMediaAddressScript(std::string_view scriptTemplate, std::string_view baseAddress) {
  return ReplaceAll(scriptTemplate, kBasePlaceholder, TStrUtils::StringToJsonString(baseAddress));
}

}  // namespace velarin
