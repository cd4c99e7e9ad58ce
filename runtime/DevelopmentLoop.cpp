/*
 * Ties a run from the project folder to the browser control. A folder watch reloads the page on
 * each change, and the console and exception events the control delivers are turned into lines on
 * standard error.
 */
#include "runtime/DevelopmentLoop.h"

#include "core/pagehost/ConsoleMessage.h"

#include <cstdio>
#include <string>

namespace velarin::runtime {

TDevelopmentLoop::TDevelopmentLoop(TEdgeBrowser& browser, const std::filesystem::path& appDir)
    : FBrowser(browser), FWatch(appDir, [this](const std::string& changed) {
        std::fprintf(stderr, "velarin: %s changed: reloading the page\n", changed.c_str());
        FBrowser.Refresh();
      }) {
  FBrowser.OnDevToolsProtocolEventReceived = [](TCustomEdgeBrowser&, const std::string& name, const std::string& json) {
    if (const auto line = ConsoleEventLine(name, json)) std::fprintf(stderr, "%s\n", line->c_str());
  };
  // Both event kinds are subscribed; the handler prints only the events that ConsoleEventLine
  // turns into a line.
  FBrowser.SubscribeToCDPEvent(std::string(kConsoleApiCalledEvent));
  FBrowser.SubscribeToCDPEvent(std::string(kExceptionThrownEvent));
}

}  // namespace velarin::runtime
