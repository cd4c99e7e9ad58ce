/*
 * Checks two functions. ConsoleEventLine turns a DevTools console call or exception event's
 * parameters into one log line, or into nothing. engine::ReadConsoleMessage picks console events
 * out of a raw protocol message and rewrites the application's own addresses back to file URLs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/pagehost/ConsoleMessage.h"
#include "engine/ConsoleEvents.h"

namespace velarin {
namespace {

TEST(ConsoleMessageTest, WritesEachEventAsOneLineWithItsPlace) {
  struct TCase {
    std::string Event;
    std::string Json;
    std::optional<std::string> Line;
  };
  // Positions are zero-based in the events and one-based in the line: lineNumber 11 and
  // columnNumber 4 become ":12:5". The place comes from the first call frame, and a frame with an
  // empty url gives no place. Arguments print a string's value, or else the description. A column
  // of -1 is dropped, giving ":7". An exception with no url of its own takes the place from its
  // stack. Unknown events, a missing type or details, and malformed JSON all give nothing.
  const std::vector<TCase> cases = {
      {"Runtime.consoleAPICalled",
       R"({"type":"log","args":[{"type":"string","value":"hello"},{"type":"number","value":42,"description":"42"},)"
       R"({"type":"object","description":"{\"a\":1}"}],"stackTrace":{"callFrames":[)"
       R"({"functionName":"f","url":"file:///app.js","lineNumber":11,"columnNumber":4},)"
       R"({"url":"file:///b.js","lineNumber":0}]}})",
       "file:///app.js:12:5: console.log: hello 42 {\"a\":1}"},
      {"Runtime.consoleAPICalled", R"({"type":"warning","args":[{"type":"string","value":"careful"}]})",
       "console.warn: careful"},
      {"Runtime.consoleAPICalled",
       R"({"type":"error","args":[],"stackTrace":{"callFrames":[{"url":"","lineNumber":3}]}})", "console.error: "},
      {"Runtime.exceptionThrown",
       R"({"exceptionDetails":{"text":"Uncaught","url":"file:///app.js","lineNumber":6,"columnNumber":-1,)"
       R"("exception":{"type":"object","description":"Error: boom"}}})",
       "file:///app.js:7: Uncaught Error: boom"},
      {"Runtime.exceptionThrown",
       R"j({"exceptionDetails":{"text":"Uncaught (in promise)","url":"","lineNumber":-1,)j"
       R"("exception":{"type":"string","value":"plain reason"},)"
       R"("stackTrace":{"callFrames":[{"url":"file:///p.js","lineNumber":1,"columnNumber":2}]}}})",
       "file:///p.js:2:3: Uncaught (in promise) plain reason"},
      {"Runtime.consoleAPICalled", R"({"args":[]})", std::nullopt},
      {"Runtime.exceptionThrown", R"({"text":"no details"})", std::nullopt},
      {"Network.requestWillBeSent", R"({"type":"log"})", std::nullopt},
      {"Runtime.consoleAPICalled", "not json", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Json);
    EXPECT_EQ(ConsoleEventLine(c.Event, c.Json), c.Line);
  }
}

TEST(ConsoleMessageTest, TheEngineGivesTheApplicationsAddressesBack) {
  const auto event = engine::ReadConsoleMessage(
      R"({"method":"Runtime.exceptionThrown","params":{"exceptionDetails":{"url":"vlr-app://app/a%20b.js",)"
      R"("stackTrace":{"callFrames":[{"url":"vlr-app://app/c.js"},{"url":"https://example.com/d.js"}]}}}})");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Name, "Runtime.exceptionThrown");
  // The expected parameters list their keys alphabetically, so this comparison depends on that
  // ordering of the re-serialized object.
  EXPECT_EQ(event->ParametersJson, R"({"exceptionDetails":{"stackTrace":{"callFrames":[{"url":"file:///c.js"},)"
                                   R"({"url":"https://example.com/d.js"}]},)"
                                   R"("url":"file:///a%20b.js"}})");
  // Other methods, a console event without params, a non-object message and malformed JSON all
  // yield no event.
  for (const char* other : {R"({"method":"Page.navigate","params":{}})", R"({"method":"Runtime.consoleAPICalled"})",
                            R"(["Runtime.consoleAPICalled",{}])", "{"}) {
    EXPECT_FALSE(engine::ReadConsoleMessage(other)) << other;
  }
}

}  // namespace
}  // namespace velarin
