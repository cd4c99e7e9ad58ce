#include "engine/JsonText.h"

#include "core/text/LoneSurrogates.h"

#include <nlohmann/json.hpp>

namespace velarin::engine {

std::string JsonStringLiteral(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsJson(std::string_view text) { return IsJsonAllowingLoneSurrogates(text); }

std::optional<std::string> JsonStringValue(std::string_view json) {
  const auto value = nlohmann::json::parse(json, nullptr, false);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

}  // namespace velarin::engine
