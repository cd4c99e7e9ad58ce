/*
 * Turns a JSON message from the console script into a protocol event. The text is parsed and
 * checked for a known method name and an object of parameters. Every url member in those
 * parameters is mapped back from the application scheme, and the parameters are then serialized
 * again.
 */
#include "engine/ConsoleEvents.h"

#include "engine/AppScheme.h"

#include <nlohmann/json.hpp>

namespace velarin::engine {

namespace {

constexpr std::string_view kConsoleApiCalled = "Runtime.consoleAPICalled";
constexpr std::string_view kExceptionThrown = "Runtime.exceptionThrown";

// Every "url" member, at any depth: call frames and the error's own place.
void MapAppAddresses(nlohmann::json& value) {
  if (value.is_object()) {
    // Any other member is searched recursively, so nested call frames are reached too.
    for (auto& [key, member] : value.items()) {
      if (key == "url" && member.is_string()) {
        member = FileUriFromAppUri(member.get<std::string>());
      } else {
        MapAppAddresses(member);
      }
    }
  } else if (value.is_array()) {
    for (auto& item : value) MapAppAddresses(item);
  }
}

}  // namespace

bool IsConsoleEventName(std::string_view eventName) {
  return eventName == kConsoleApiCalled || eventName == kExceptionThrown;
}

std::optional<TConsoleEvent> ReadConsoleMessage(std::string_view json) {
  // Parsing without exceptions yields a discarded value for malformed text, and that value fails
  // the object check below.
  nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  const auto method = message.find("method");
  const auto params = message.find("params");
  if (method == message.end() || !method->is_string() || !IsConsoleEventName(method->get<std::string>()) ||
      params == message.end() || !params->is_object()) {
    return std::nullopt;
  }
  MapAppAddresses(*params);
  // Strings holding invalid UTF-8 are written with replacement characters instead of making dump
  // throw.
  return TConsoleEvent{method->get<std::string>(),
                       params->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace velarin::engine
