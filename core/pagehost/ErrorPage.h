#pragma once
// The page shown for an address of the application that cannot be served: it names the
// address, says what happened and leads back to the start page.

#include <string>
#include <string_view>

namespace velarin {

// `what` is a short sentence; every text is escaped for HTML.
std::string BuildErrorPage(std::string_view address, std::string_view what, std::string_view startPageUrl);

}  // namespace velarin
