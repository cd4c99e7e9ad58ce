/*
 * Builds the HTML of the error page and the internal address that carries a failure to it.
 * LoadFailurePageUrl packs a failed address and its sentence into one address,
 * ParseLoadFailurePageUrl unpacks them again, and BuildErrorPage renders the result.
 * LoadFailureText supplies the sentence for engine load errors.
 */
#include "core/pagehost/ErrorPage.h"

#include "core/text/PercentEncoding.h"

namespace velarin {
namespace {

constexpr std::string_view kLoadFailurePrefix = "file:///velarin:load-failed?what=";
constexpr std::string_view kAddressPart = "&address=";

// Quotes are escaped as well as <, > and &, so the same text fits the double-quoted href as well
// as element content.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string BuildErrorPage(std::string_view address, std::string_view what, std::string_view startPageUrl) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(what) +
         "</title><style>body{font:15px/1.5 sans-serif;max-width:40em;margin:3em auto;padding:0 1em;color:#333}"
         "h1{font-size:1.4em}code{word-break:break-all}</style></head><body><h1>" +
         EscapeHtml(what) + "</h1><p><code>" + EscapeHtml(address) + R"(</code></p><p><a tabindex="0" href=")" +
         EscapeHtml(startPageUrl) +
         "\">Back to the start page</a></p>"
         // Focused, so that Enter leads back: WebKit does not move the focus to links with Tab.
         "<script>document.links[0].focus();</script></body></html>";
}

std::string LoadFailureText(engine::TWebErrorStatus status) {
  using enum engine::TWebErrorStatus;
  // Statuses that mean the same to the user share a sentence; Unknown, UnexpectedError and any
  // value not named fall through to the general sentence below.
  switch (status) {
    case HostNameNotResolved:
      return "The server's name could not be found";
    case CannotConnect:
    case ServerUnreachable:
      return "The server could not be reached";
    case Timeout:
      return "The server took too long to answer";
    case ConnectionAborted:
    case ConnectionReset:
    case Disconnected:
      return "The connection was lost";
    case CertificateCommonNameIsIncorrect:
    case CertificateExpired:
    case ClientCertificateContainsErrors:
    case CertificateRevoked:
    case CertificateIsInvalid:
      return "The server's certificate is not valid";
    case ErrorHttpInvalidServerResponse:
      return "The server's answer could not be understood";
    case RedirectFailed:
      return "The server sent the page elsewhere, where it could not be loaded";
    case OperationCanceled:
      return "The load was cancelled";
    case Unknown:
    case UnexpectedError:
      break;
  }
  return "The page could not be loaded";
}

std::string LoadFailurePageUrl(std::string_view failedUri, std::string_view what) {
  // The sentence comes first and the address last, after "&address="; the parser splits at the
  // first "&address=" it finds.
  return std::string(kLoadFailurePrefix) + PercentEncode(what) + std::string(kAddressPart) + PercentEncode(failedUri);
}

std::optional<TLoadFailure> ParseLoadFailurePageUrl(std::string_view uri) {
  // Any address without this exact prefix is an ordinary one and gives nothing.
  if (!uri.starts_with(kLoadFailurePrefix)) return std::nullopt;
  uri.remove_prefix(kLoadFailurePrefix.size());
  const std::size_t split = uri.find(kAddressPart);
  if (split == std::string_view::npos) return std::nullopt;
  std::optional<std::string> what = PercentDecode(uri.substr(0, split));
  std::optional<std::string> address = PercentDecode(uri.substr(split + kAddressPart.size()));
  // A part that does not decode makes the whole address unreadable rather than showing half of it.
  if (!what || !address) return std::nullopt;
  // The struct holds the address first, the reverse of their order in the URL.
  return TLoadFailure{std::move(*address), std::move(*what)};
}

}  // namespace velarin
