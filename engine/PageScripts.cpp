#include "engine/PageScripts.h"

#include "engine/AppScheme.h"
#include "engine/JsonText.h"
#include "engine/FileLinksScript.h"
#include "engine/MessageRelayScript.h"
#include "engine/MessageShimScript.h"
#include "platform/linux/GLibHandles.h"

namespace velarin::engine {

const char* MessageShimScript() { return generated::kMessageShimScript; }

const char* MessageRelayScript() { return generated::kMessageRelayScript; }

const char* FileLinksScript() { return generated::kFileLinksScript; }

void AddAppDocumentScript(WebKitUserContentManager* manager, const char* source, const char* world) {
  const char* const allowed[] = {kAppDocumentPattern, nullptr};
  const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  const auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  const platform::TGlibPtr<WebKitUserScript, webkit_user_script_unref> script(
      world ? webkit_user_script_new_for_world(source, frames, time, world, allowed, nullptr)
            : webkit_user_script_new(source, frames, time, allowed, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

std::string HostMessageScript(std::string_view json) {
  // The JSON travels as a string literal and is parsed in the page, so no text of the message
  // is ever run as code. A page that replaced window.chrome gets nothing (and no error).
  return "window.chrome?.webview?.__vlrHostMessage?.(" + JsonStringLiteral(json) + ")";
}

}  // namespace velarin::engine
