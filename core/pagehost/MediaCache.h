#pragma once
// The bytes of the media files served to the player, each held once. Archive entries are
// encrypted, so no part of one can be read without decrypting it from its start: a file is
// loaded whole on its first request, its ranges are served as views of that copy, and later
// requests share it while a response still sends from it or while it was asked for lately.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velarin {

class TMediaCache {
public:
  using TBytes = std::shared_ptr<const std::string>;
  using TClock = std::chrono::steady_clock;
  using TLoad = std::function<std::optional<std::string>()>;

  // At most `keptEntries` files are kept for later requests, each for `keepFor` after it was
  // last asked for; copies that responses still hold live as long as those responses.
  TMediaCache(std::size_t keptEntries, TClock::duration keepFor);

  // The copy of `key` that is kept or still held by a response, else what `load` gives, kept
  // from now on. Nothing when the load fails; the next request tries again.
  TBytes Get(const std::string& key, const TLoad& load, TClock::time_point now);

  // Lets go of the copies not asked for within `keepFor`.
  void Expire(TClock::time_point now);

  // True while a copy is kept for later requests (what Expire may release).
  bool KeepsAny() const;

private:
  struct TSlot {
    std::weak_ptr<const std::string> Alive;  // found again while anybody holds it
    TBytes Kept;                             // held by the cache itself
    TClock::time_point LastUse;
    std::uint64_t Order = 0;  // which request asked for it last
  };
  void Forget();  // drops the slots nobody holds any more
  void Trim();    // keeps at most FKeptEntries copies

  std::size_t FKeptEntries;
  TClock::duration FKeepFor;
  std::map<std::string, TSlot> FSlots;
  std::uint64_t FRequests = 0;
};

}  // namespace velarin
