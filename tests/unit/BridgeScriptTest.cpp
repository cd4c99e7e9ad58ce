#include "BridgeFakes.h"
#include "resources/ExternalScript.h"

#include <regex>

namespace velarin::bridgetest {
namespace {

using BridgeScript = TBridgeTest;

// Every function of window.vlr posts an identifier the dispatcher acts on: a reply, the message
// of a call that needs the archive, or the close request.
TEST_F(BridgeScript, EveryFunctionOfTheScriptReachesAHandler) {
  Module.ExeZip = nullptr;
  int closeRequests = 0;
  Module.OnAppCloseRequest = [&closeRequests](TBrowserExternalModule&) { ++closeRequests; };

  const std::string script = resources::VLR_EXTERNAL_JAVASCRIPT;
  const std::regex wrapper(R"((\w+): function \((?:args)?\) \{ return window\.vlr\.call\((\d+), )");
  int functions = 0;
  for (auto match = std::sregex_iterator(script.begin(), script.end(), wrapper); match != std::sregex_iterator();
       ++match, ++functions) {
    const std::string name = (*match)[1];
    Browser.Posted.clear();
    Desktop.Messages.clear();
    const int closesBefore = closeRequests;
    Call(std::stoi((*match)[2]));
    EXPECT_TRUE(!Browser.Posted.empty() || !Desktop.Messages.empty() || closeRequests > closesBefore)
        << name << " (" << (*match)[2] << ") reached no handler";
  }
  EXPECT_EQ(functions, 47);
}

}  // namespace
}  // namespace velarin::bridgetest
