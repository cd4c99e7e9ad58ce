#include "core/pagehost/ErrorPage.h"

namespace velarin {
namespace {

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string BuildErrorPage(std::string_view address, std::string_view what, std::string_view startPageUrl) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(what) +
         "</title><style>body{font:15px/1.5 sans-serif;max-width:40em;margin:3em auto;padding:0 1em;color:#333}"
         "h1{font-size:1.4em}code{word-break:break-all}</style></head><body><h1>" +
         EscapeHtml(what) + "</h1><p><code>" + EscapeHtml(address) + "</code></p><p><a tabindex=\"0\" href=\"" +
         EscapeHtml(startPageUrl) + "\">Back to the start page</a></p>"
         // Focused, so that Enter leads back: WebKit does not move the focus to links with Tab.
         "<script>document.links[0].focus();</script></body></html>";
}

}  // namespace velarin
