/*
 * Tests TMediaCache, which hands out loaded file bytes as shared pointers under a count limit and
 * an idle timeout. Get returns a kept copy, or one a caller still holds, and calls the loader only
 * when neither exists. Expire drops kept copies that have been idle for the timeout, and KeepsAny
 * reports whether the cache itself still keeps anything. A failed load is never stored.
 */
#include "core/pagehost/MediaCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velarin {
namespace {

using namespace std::chrono_literals;
using TClock = TMediaCache::TClock;

// Counts the loads of each key; "missing" cannot be loaded.
class TLoads {
public:
  // The loader captures the key by value, so it stays valid after the caller's string is gone.
  // Every call counts, whether the load fails or not.
  TMediaCache::TLoad For(const std::string& key) {
    return [this, key]() -> std::optional<std::string> {
      ++FCount[key];
      if (key == "missing") return std::nullopt;
      return "bytes of " + key;
    };
  }
  int Count(const std::string& key) { return FCount[key]; }

private:
  std::map<std::string, int> FCount;
};

const TClock::time_point kStart = TClock::time_point() + 1h;

TEST(MediaCache, ACopyHeldByAResponseIsSharedWhateverTheCacheLetGo) {
  TMediaCache cache(1, 10s);
  TLoads loads;
  const auto held = cache.Get("a", loads.For("a"), kStart);
  cache.Get("b", loads.For("b"), kStart + 1s);  // the cache keeps b only now
  cache.Expire(kStart + 1h);                    // and nothing at all
  EXPECT_FALSE(cache.KeepsAny());
  // The cache has let go of "a", but `held` still owns it, so Get finds that same object and does
  // not load again.
  const auto again = cache.Get("a", loads.For("a"), kStart + 1h);
  EXPECT_EQ(again, held);
  EXPECT_EQ(loads.Count("a"), 1);
  EXPECT_EQ(*again, "bytes of a");
}

TEST(MediaCache, ACopyIsKeptForLaterRequestsUntilItWasIdleTooLong) {
  TMediaCache cache(2, 10s);
  TLoads loads;
  cache.Get("a", loads.For("a"), kStart);
  cache.Expire(kStart + 9s);
  cache.Get("a", loads.For("a"), kStart + 9s);  // asked for again: kept another 10 s
  cache.Expire(kStart + 18s);
  EXPECT_TRUE(cache.KeepsAny());
  cache.Get("a", loads.For("a"), kStart + 18s);
  EXPECT_EQ(loads.Count("a"), 1);

  // Ten seconds after the last request at 18 s the copy has been idle for the whole timeout and is
  // dropped, so the next Get loads a second time.
  cache.Expire(kStart + 28s);
  EXPECT_FALSE(cache.KeepsAny());
  cache.Get("a", loads.For("a"), kStart + 28s);
  EXPECT_EQ(loads.Count("a"), 2);
}

TEST(MediaCache, KeepsTheMostRecentlyAskedForFiles) {
  TMediaCache cache(2, 1h);
  TLoads loads;
  for (const char* key : {"a", "b", "a", "c"}) cache.Get(key, loads.For(key), kStart);
  // c arrived with a and b kept; b was asked for less recently and went.
  for (const char* key : {"a", "c", "b"}) cache.Get(key, loads.For(key), kStart + 1s);
  EXPECT_EQ(loads.Count("a"), 1);
  EXPECT_EQ(loads.Count("c"), 1);
  EXPECT_EQ(loads.Count("b"), 2);
}

TEST(MediaCache, WithoutRoomACopyLivesOnlyWithItsResponses) {
  // With room for none the cache keeps nothing. Still, a copy a caller holds is reused, and only
  // after reset() does the next request load again.
  TMediaCache cache(0, 1h);
  TLoads loads;
  auto held = cache.Get("a", loads.For("a"), kStart);
  EXPECT_FALSE(cache.KeepsAny());
  cache.Get("a", loads.For("a"), kStart);
  EXPECT_EQ(loads.Count("a"), 1);
  held.reset();
  cache.Get("a", loads.For("a"), kStart);
  EXPECT_EQ(loads.Count("a"), 2);
}

TEST(MediaCache, AFailedLoadIsNotRememberedAsAnAnswer) {
  TMediaCache cache(2, 1h);
  TLoads loads;
  // Each failed load returns nullptr, and because nothing was stored the loader runs again on the
  // second request.
  EXPECT_EQ(cache.Get("missing", loads.For("missing"), kStart), nullptr);
  EXPECT_EQ(cache.Get("missing", loads.For("missing"), kStart), nullptr);
  EXPECT_EQ(loads.Count("missing"), 2);
  EXPECT_FALSE(cache.KeepsAny());
}

}  // namespace
}  // namespace velarin
