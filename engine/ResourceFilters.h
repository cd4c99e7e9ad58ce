#pragma once
// The URI patterns for which the web view raises WebResourceRequested.

#include "core/browser/EngineInterface.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velarin::engine {

// "*" in a pattern matches any run of characters (none included); every other character
// matches itself.
bool WildcardMatch(std::string_view pattern, std::string_view text);

class TResourceFilters {
public:
  void Add(std::string pattern, TWebResourceContext context);
  // Removes one filter added with exactly these values; false when there is none.
  bool Remove(const std::string& pattern, TWebResourceContext context);
  // WebKit does not tell which kind of resource a request is for, so a filter's context does
  // not narrow it: a URI matching any pattern matches.
  bool Matches(std::string_view uri) const;

private:
  std::vector<std::pair<std::string, TWebResourceContext>> FFilters;
};

}  // namespace velarin::engine
