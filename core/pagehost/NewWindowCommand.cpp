/*
 * Sorts each new-window request into engine default, new instance or block. One scheme test checks
 * both the target and the opener, and the deque of start times is the only state kept between
 * calls.
 */
#include "core/pagehost/NewWindowCommand.h"

#include <algorithm>

namespace velarin {

bool NewWindowStartsInstance(std::string_view uri) {
  constexpr std::string_view kScheme = "file:";
  return uri.size() >= kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char scheme, char given) {
           // Only the given character is folded, because the scheme constant is already lower
           // case.
           return scheme == ((given >= 'A' && given <= 'Z') ? static_cast<char>(given - 'A' + 'a') : given);
         });
}

bool IsApplicationPage(std::string_view uri) { return NewWindowStartsInstance(uri); }

std::vector<std::string> NewWindowArguments(std::string_view appId, std::string_view uri) {
  return {std::string(appId), std::string(uri)};
}

TNewWindowDecision TNewWindowPolicy::Decide(std::string_view targetUri, std::string_view openerUri, bool userGesture,
                                            TClock::time_point now) {
  if (!userGesture) return {TNewWindowAction::Block, "no user gesture"};
  if (!NewWindowStartsInstance(targetUri)) return {TNewWindowAction::EngineDefault, ""};
  if (!IsApplicationPage(openerUri)) return {TNewWindowAction::Block, "not opened by a page of the application"};
  while (!FStarts.empty() && now - FStarts.front() >= kStartPeriod) FStarts.pop_front();
  if (FStarts.size() >= kMaxStarts) return {TNewWindowAction::Block, "too many new windows at once"};
  FStarts.push_back(now);
  return {TNewWindowAction::StartInstance, ""};
}

}  // namespace velarin
