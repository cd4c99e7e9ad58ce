#pragma once
// A reply that is a list of texts.

#include <string>
#include <vector>

namespace velarin {

// A JSON array of the items, each quoted like TStrUtils::StringToJsonString.
std::string JsonStringList(const std::vector<std::string>& items);

}  // namespace velarin
