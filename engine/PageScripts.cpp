#include "engine/PageScripts.h"

#include "engine/JsonText.h"
#include "engine/FileLinksScript.h"
#include "engine/MessageRelayScript.h"
#include "engine/MessageShimScript.h"

namespace velarin::engine {

const char* MessageShimScript() { return generated::kMessageShimScript; }

const char* MessageRelayScript() { return generated::kMessageRelayScript; }

const char* FileLinksScript() { return generated::kFileLinksScript; }

std::string HostMessageScript(std::string_view json) {
  // The JSON travels as a string literal and is parsed in the page, so no text of the message
  // is ever run as code. A page that replaced window.chrome gets nothing (and no error).
  return "window.chrome?.webview?.__vlrHostMessage?.(" + JsonStringLiteral(json) + ")";
}

}  // namespace velarin::engine
