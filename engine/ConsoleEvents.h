#pragma once
// The developer-tools protocol events the engine offers: the page's console calls
// ("Runtime.consoleAPICalled") and its uncaught errors ("Runtime.exceptionThrown"). WebKitGTK
// tells applications of neither, so a script in the application's documents reports them to a
// message handler that exists only once the host subscribes to one of them.

#include "core/browser/EngineInterface.h"
#include "engine/OutValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velarin::engine {

// Name of the script message handler of the console script.
inline constexpr const char* kConsoleHandlerName = "vlrConsole";

bool IsConsoleEventName(std::string_view eventName);

struct TConsoleEvent {
  std::string Name;            // one of the two event names
  std::string ParametersJson;  // the event's parameter object
};

// The event a message of the console script carries, with addresses of the application's
// scheme given back as the "file:///" addresses the host knows; nothing for any other text.
std::optional<TConsoleEvent> ReadConsoleMessage(std::string_view json);

class TDevToolsProtocolEventReceivedEventArgs final : public IDevToolsProtocolEventReceivedEventArgs {
public:
  explicit TDevToolsProtocolEventReceivedEventArgs(std::string json) : FJson(std::move(json)) {}
  HRESULT get_ParameterObjectAsJson(std::string& json) override { return Out(json, FJson); }

private:
  std::string FJson;
};

class TDevToolsProtocolEventReceiver final : public IDevToolsProtocolEventReceiver {
public:
  TEngineEvent<IDevToolsProtocolEventReceivedEventArgs>& DevToolsProtocolEventReceived() override { return FEvent; }

private:
  TEngineEvent<IDevToolsProtocolEventReceivedEventArgs> FEvent;
};

}  // namespace velarin::engine
