#pragma once
// The page shown for an address of the application that cannot be served: it names the
// address, says what happened and leads back to the start page.

#include "core/browser/EngineInterface.h"

#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// `what` is a short sentence; every text is escaped for HTML.
std::string BuildErrorPage(std::string_view address, std::string_view what, std::string_view startPageUrl);

// A sentence saying why a load failed.
std::string LoadFailureText(engine::TWebErrorStatus status);

// A page that failed to load or to run is explained through an address of the application that
// names it and says what happened, so that the explaining page is one of the application's,
// with a working link back.
std::string LoadFailurePageUrl(std::string_view failedUri, std::string_view what);

struct TLoadFailure {
  std::string Uri;
  std::string What;
};

// The failure a LoadFailurePageUrl names; nothing for any other address.
std::optional<TLoadFailure> ParseLoadFailurePageUrl(std::string_view uri);

}  // namespace velarin
