/*
 * Parses a protocol event's JSON parameters and formats either a console call or an exception as
 * one line, prefixed by the place it came from. ConsoleEventLine dispatches on the event name;
 * PlaceOf, FirstFramePlace and Shown are shared by both formatters.
 */
#include "core/pagehost/ConsoleMessage.h"

#include <nlohmann/json.hpp>

namespace velarin {

namespace {

using nlohmann::json;

std::string StringMember(const json& object, const char* name) {
  const auto found = object.find(name);
  // A missing member or one of another type reads as empty, so a malformed event still yields a
  // line instead of throwing.
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// "url:line:column: " of a place whose line and column count from 0; "" when it has no address.
std::string PlaceOf(const json& place) {
  const std::string url = StringMember(place, "url");
  if (url.empty()) return {};
  std::string text = url;
  const auto line = place.find("lineNumber");
  if (line != place.end() && line->is_number_integer() && line->get<long long>() >= 0) {
    text += ":" + std::to_string(line->get<long long>() + 1);
    const auto column = place.find("columnNumber");
    if (column != place.end() && column->is_number_integer() && column->get<long long>() >= 0) {
      text += ":" + std::to_string(column->get<long long>() + 1);
    }
  }
  return text + ": ";
}

std::string FirstFramePlace(const json& owner) {
  const auto trace = owner.find("stackTrace");
  if (trace == owner.end() || !trace->is_object()) return {};
  const auto frames = trace->find("callFrames");
  if (frames == trace->end() || !frames->is_array() || frames->empty() || !frames->front().is_object()) return {};
  return PlaceOf(frames->front());
}

// A value as the console shows it: a string's own text, anything else's description.
std::string Shown(const json& value) {
  // Non-objects are written as JSON, so 5 shows as 5; replace turns invalid UTF-8 into U+FFFD
  // instead of throwing.
  if (!value.is_object()) return value.dump(-1, ' ', false, json::error_handler_t::replace);
  const auto plain = value.find("value");
  if (plain != value.end() && plain->is_string()) return plain->get<std::string>();
  return StringMember(value, "description");
}

std::optional<std::string> ConsoleCallLine(const json& params) {
  std::string type = StringMember(params, "type");
  if (type.empty()) return std::nullopt;
  // The protocol reports console.warn as "warning"; the line names the method the page called.
  if (type == "warning") type = "warn";
  std::string text;
  if (const auto args = params.find("args"); args != params.end() && args->is_array()) {
    for (const json& arg : *args) text += (text.empty() ? "" : " ") + Shown(arg);
  }
  // A call without a stack trace has no place, so its line starts at "console.".
  return FirstFramePlace(params) + "console." + type + ": " + text;
}

std::optional<std::string> ExceptionLine(const json& params) {
  const auto details = params.find("exceptionDetails");
  if (details == params.end() || !details->is_object()) return std::nullopt;
  std::string place = PlaceOf(*details);
  // The exception details' own place comes first; the top stack frame is used only when those
  // details name no url.
  if (place.empty()) place = FirstFramePlace(*details);
  std::string text = StringMember(*details, "text");
  if (const auto exception = details->find("exception"); exception != details->end()) {
    const std::string shown = Shown(*exception);
    if (!shown.empty()) text += (text.empty() ? "" : " ") + shown;
  }
  return place + text;
}

}  // namespace

std::optional<std::string> ConsoleEventLine(std::string_view eventName, std::string_view parametersJson) {
  // No exceptions: unparsable text gives a discarded value, which is not an object, so the caller
  // gets nothing.
  const json params = json::parse(parametersJson, nullptr, false);
  if (!params.is_object()) return std::nullopt;
  if (eventName == kConsoleApiCalledEvent) return ConsoleCallLine(params);
  if (eventName == kExceptionThrownEvent) return ExceptionLine(params);
  return std::nullopt;
}

}  // namespace velarin
