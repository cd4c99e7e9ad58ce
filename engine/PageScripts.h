#pragma once
// The engine's own user scripts: the page side of web messages (window.chrome.webview and its
// relay to the host) and the routing of "file:" links; and the scripts through which the host
// posts messages to the page.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace velarin::engine {

// Name of the WebKit script message handler the relay posts to (the script uses it as well).
inline constexpr const char* kMessageHandlerName = "vlr";
// The script world of the relay and the message handler, out of the page's reach.
inline constexpr const char* kEngineScriptWorld = "velarin";

// The user scripts, run at document start in the top frame before every other script: the shim
// and the link routing in the page's world, the relay in the engine's world.
const char* MessageShimScript();
const char* MessageRelayScript();
const char* FileLinksScript();

// Adds a script run at document start in the top frame of the application's own documents only
// (kAppDocumentPattern): documents of any other origin get none of the engine's or the host's
// scripts. `world` null is the page's world.
void AddAppDocumentScript(WebKitUserContentManager* manager, const char* source, const char* world);

// A script dispatching a "message" event whose data is the value of the JSON text, which must
// be valid JSON.
std::string HostMessageScript(std::string_view json);

}  // namespace velarin::engine
