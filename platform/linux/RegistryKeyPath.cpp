/*
 * Splits a registry key path on backslashes into its levels, one level per separator.
 */
#include "platform/linux/RegistryKeyPath.h"

namespace velarin::platform {

std::optional<std::vector<std::string>> SplitRegistryKeyPath(std::string_view path) {
  if (path.starts_with('\\')) path.remove_prefix(1);
  std::vector<std::string> levels;
  if (path.empty()) return levels;
  if (path.ends_with('\\')) path.remove_suffix(1);
  for (;;) {
    const std::size_t end = path.find('\\');
    const std::string_view level = path.substr(0, end);
    // Once one leading and one trailing separator are gone, any empty level, as in "a\\b", means
    // the path names no key.
    if (level.empty()) return std::nullopt;
    levels.emplace_back(level);
    if (end == std::string_view::npos) return levels;
    path.remove_prefix(end + 1);
  }
}

}  // namespace velarin::platform
