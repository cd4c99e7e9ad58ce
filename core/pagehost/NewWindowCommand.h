#pragma once
// A page's request to open a "file:" URL in a new window starts the program again on that
// URL, as a new process; every other URL is left to the browser engine. Only the application's
// own pages may start processes, and only when the user asked for the window.

#include <chrono>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// True when the URI begins with "file:", in any letter case.
bool NewWindowStartsInstance(std::string_view uri);

// True for an address of the application's own pages. The engine serves the application under
// "file:" addresses and reports no other page with that scheme, so the scheme tells them apart
// from web pages, which never get native powers.
bool IsApplicationPage(std::string_view uri);

// The arguments after the executable's own path: the application identifier, which exempts
// the new process from the single-instance rule and the password prompt, then its start URL.
// Each is one argument as it stands, so no quoting is involved.
std::vector<std::string> NewWindowArguments(std::string_view appId, std::string_view uri);

enum class TNewWindowAction {
  EngineDefault,  // a web address: the engine opens its own window, without native powers
  StartInstance,  // an application page: the program starts again on it
  Block,          // no window opens
};

struct TNewWindowDecision {
  TNewWindowAction Action;
  const char* Reason;  // why a request was blocked, for the log; empty otherwise
};

// Decides new-window requests. A request without a user gesture (a click or a key) is blocked,
// so no page can open windows by itself; a "file:" window must come from an application page,
// and at most kMaxStarts of them start within any kStartPeriod, so that even a page the user
// keeps clicking cannot flood the machine with processes.
class TNewWindowPolicy {
public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxStarts = 3;
  static constexpr TClock::duration kStartPeriod = std::chrono::seconds(1);

  TNewWindowDecision Decide(std::string_view targetUri, std::string_view openerUri, bool userGesture,
                            TClock::time_point now);

private:
  std::deque<TClock::time_point> FStarts;  // the starts of the last period, oldest first
};

}  // namespace velarin
