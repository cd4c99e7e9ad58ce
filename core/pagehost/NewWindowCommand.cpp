#include "core/pagehost/NewWindowCommand.h"

#include <algorithm>

namespace velarin {

bool NewWindowStartsInstance(std::string_view uri) {
  constexpr std::string_view kScheme = "file:";
  return uri.size() >= kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char scheme, char given) {
           return scheme == ((given >= 'A' && given <= 'Z') ? static_cast<char>(given - 'A' + 'a') : given);
         });
}

std::vector<std::string> NewWindowArguments(std::string_view appId, std::string_view uri) {
  return {std::string(appId), std::string(uri)};
}

}  // namespace velarin
