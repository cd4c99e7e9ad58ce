#pragma once
// The page's console calls and uncaught errors, as the engine reports them (the developer-tools
// protocol events "Runtime.consoleAPICalled" and "Runtime.exceptionThrown"), written as one
// line each the way compilers write their messages: "file:///app.js:12:5: console.log: text".

#include <optional>
#include <string>
#include <string_view>

namespace velarin {

inline constexpr std::string_view kConsoleApiCalledEvent = "Runtime.consoleAPICalled";
inline constexpr std::string_view kExceptionThrownEvent = "Runtime.exceptionThrown";

// Nothing for another event or parameters that are not such an event's.
std::optional<std::string> ConsoleEventLine(std::string_view eventName, std::string_view parametersJson);

}  // namespace velarin
