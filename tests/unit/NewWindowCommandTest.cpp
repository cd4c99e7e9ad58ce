/*
 * Tests how requests to open a new window are handled. NewWindowStartsInstance recognises file
 * URLs, and NewWindowArguments builds the argument list for a new instance. TNewWindowPolicy
 * decides each request: start an instance, leave the URL to the engine's default handling, or
 * block it. It also limits how many instances start within a period.
 */
#include "core/pagehost/NewWindowCommand.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

TEST(NewWindowCommand, OnlyFileUrlsInAnyLetterCaseStartAnInstance) {
  // Only the scheme is checked, in any letter case, so "file:" alone qualifies. A leading space, a
  // longer or shorter scheme, or a missing colon does not.
  for (const char* uri : {"file:///second.html", "FILE:///second.html", "File:relative.html", "file:"}) {
    EXPECT_TRUE(NewWindowStartsInstance(uri)) << uri;
  }
  for (const char* uri : {"https://example.com/", "files:///x", "file", "fil:", " file:///x", "", "about:blank"}) {
    EXPECT_FALSE(NewWindowStartsInstance(uri)) << uri;
  }
}

TEST(NewWindowCommand, PassesIdentifierAndUrlAsTwoArgumentsAsTheyStand) {
  // The identifier and URL become two separate arguments with their quotes and spaces intact.
  // Neither is quoted nor split.
  EXPECT_EQ(NewWindowArguments("my \"app\"", "file:///a b.html?q=\"x\""),
            (std::vector<std::string>{"my \"app\"", "file:///a b.html?q=\"x\""}));
}

// A file target starts an instance only with a gesture and a file opener. A web target gets
// EngineDefault from any opener when there is a gesture. Without a gesture every target is
// blocked.
TEST(NewWindowPolicy, OnlyAUserGestureOnAnApplicationPageStartsAnInstance) {
  struct TCase {
    const char* Target;
    const char* Opener;
    bool Gesture;
    TNewWindowAction Expected;
  };
  const TCase cases[] = {
      {"file:///second.html", "file:///index.html", true, TNewWindowAction::StartInstance},
      {"file:///second.html", "file:///index.html", false, TNewWindowAction::Block},
      {"file:///second.html", "http://127.0.0.1:8000/", true, TNewWindowAction::Block},
      {"file:///second.html", "", true, TNewWindowAction::Block},
      {"https://example.com/", "file:///index.html", true, TNewWindowAction::EngineDefault},
      {"https://example.com/", "https://example.com/", true, TNewWindowAction::EngineDefault},
      {"https://example.com/", "file:///index.html", false, TNewWindowAction::Block},
      {"about:blank", "https://example.com/", false, TNewWindowAction::Block},
  };
  for (const TCase& c : cases) {
    // A fresh policy for each case keeps the start limit out of these decisions.
    TNewWindowPolicy policy;
    const TNewWindowDecision decision = policy.Decide(c.Target, c.Opener, c.Gesture, TNewWindowPolicy::TClock::now());
    EXPECT_EQ(decision.Action, c.Expected) << c.Target << " from " << c.Opener << " gesture " << c.Gesture;
    // Reason is read as a C string, and it is non-empty exactly when the action is Block.
    EXPECT_EQ(decision.Action == TNewWindowAction::Block, *decision.Reason != '\0') << c.Target;
  }
}

// Three starts are allowed within one second. At 1000 ms the start at 0 ms has left the period, so
// a fourth start is allowed. At 1050 ms the starts at 100, 200 and 1000 ms still count, so the
// request is blocked. At 1100 ms the start at 100 ms has left the period, so another start is
// allowed.
TEST(NewWindowPolicy, StartsAFewInstancesAPeriodAndMoreOnceItHasPassed) {
  using namespace std::chrono_literals;
  TNewWindowPolicy policy;
  const auto start = TNewWindowPolicy::TClock::time_point() + 1h;
  const auto decide = [&](auto at) {
    return policy.Decide("file:///a.html", "file:///index.html", true, start + at).Action;
  };
  EXPECT_EQ(decide(0ms), TNewWindowAction::StartInstance);
  EXPECT_EQ(decide(100ms), TNewWindowAction::StartInstance);
  EXPECT_EQ(decide(200ms), TNewWindowAction::StartInstance);
  EXPECT_EQ(decide(300ms), TNewWindowAction::Block);
  EXPECT_EQ(decide(999ms), TNewWindowAction::Block);
  // Blocked requests take no place: the first start has left the period, one more may start.
  EXPECT_EQ(decide(1000ms), TNewWindowAction::StartInstance);
  EXPECT_EQ(decide(1050ms), TNewWindowAction::Block);
  EXPECT_EQ(decide(1100ms), TNewWindowAction::StartInstance);
  // Web addresses are the engine's and count for nothing here.
  EXPECT_EQ(policy.Decide("https://example.com/", "file:///index.html", true, start + 1150ms).Action,
            TNewWindowAction::EngineDefault);
}

}  // namespace
}  // namespace velarin
