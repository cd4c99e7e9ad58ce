/*
 * Builds the script added to every document from fixed pieces, each preceded by a carriage return,
 * and cleans the bytes of the author's script for it.
 */
#include "core/pagehost/DocumentScript.h"

#include <algorithm>

#include "core/text/Utf8.h"

namespace velarin {

namespace {

constexpr std::string_view kCancelDragOver =
    R"(window.addEventListener("dragover", function(e){e.preventDefault();},false);)";
constexpr std::string_view kCancelDrop = R"(window.addEventListener("drop", function(e){e.preventDefault();}, false);)";

// Spaces and the C0 controls; bytes of multi-byte UTF-8 sequences are never among them.
bool IsBlank(std::string_view text) {
  // The cast matters: as signed char, bytes of multi-byte UTF-8 sequences would be negative and
  // count as blank. An empty text counts as blank.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void AppendPiece(std::string& script, std::string_view piece) {
  // A carriage return ends a JavaScript line, so a piece that closes with a // comment cannot
  // comment out the next one.
  script += '\r';
  script += piece;
}

}  // namespace

std::string DecodeWebviewJavascript(std::string_view entryBytes) {
  const std::string text = Utf8Sanitize(entryBytes);
  std::string result;
  result.reserve(text.size());
  // NUL is valid UTF-8, so it survives sanitizing and is replaced here.
  for (const char c : text) {
    if (c == '\0')
      Utf8AppendCodePoint(result, kReplacementCharacter);
    else
      result += c;
  }
  return result;
}

std::string BuildDocumentScript(bool withExternal, bool isRuntime, std::string_view externalScript,
                                std::string_view webviewJavascript) {
  std::string script;
  if (withExternal) AppendPiece(script, externalScript);
  AppendPiece(script, kCancelDragOver);
  AppendPiece(script, kCancelDrop);
  if (isRuntime) {
    if (!IsBlank(webviewJavascript)) AppendPiece(script, webviewJavascript);
  } else {
    AppendPiece(script, R"(window.addEventListener("click", function () {window.chrome.webview.postMessage(")" +
                            std::string(kWebBrowserClickedMessage) + R"(");});)");
  }
  return script;
}

}  // namespace velarin
