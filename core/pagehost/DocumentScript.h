#pragma once
// The script the page host adds to every document of its web view.

#include <string>
#include <string_view>

namespace velarin {

// The text of the author's script entry as the document script carries it: invalid UTF-8
// bytes and NUL bytes each become U+FFFD, so a stray byte costs one character and never the
// rest of the script (the engine takes scripts as NUL-terminated UTF-8).
std::string DecodeWebviewJavascript(std::string_view entryBytes);

// What the click reporter of a preview posts to its host.
inline constexpr std::string_view kWebBrowserClickedMessage = "vlr-webbrowser-clicked";

// Each piece follows one carriage return: the bridge script (withExternal), the handlers
// that keep dropped files from replacing the page, then in the runtime the author's
// webviewJavascript (unchanged, left out when it holds only spaces and control characters)
// or, in a preview, the click reporter.
std::string BuildDocumentScript(bool withExternal, bool isRuntime, std::string_view externalScript,
                                std::string_view webviewJavascript);

}  // namespace velarin
