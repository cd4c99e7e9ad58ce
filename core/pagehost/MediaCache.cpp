/*
 * Keeps each loaded file in a slot by key: a weak pointer finds a copy while anyone holds it, and
 * a strong one keeps it for later requests. Get refreshes the slot, then Trim and Forget bound the
 * kept copies and drop dead slots; Expire releases stale ones.
 */
#include "core/pagehost/MediaCache.h"

#include <algorithm>
#include <vector>

namespace velarin {

TMediaCache::TMediaCache(std::size_t keptEntries, TClock::duration keepFor)
    : FKeptEntries(keptEntries), FKeepFor(keepFor) {}

TMediaCache::TBytes TMediaCache::Get(const std::string& key, const TLoad& load, TClock::time_point now) {
  TBytes bytes;
  // A copy dropped from Kept but still sent by a response is found through the weak pointer and
  // not loaded again.
  if (const auto found = FSlots.find(key); found != FSlots.end()) bytes = found->second.Alive.lock();
  if (!bytes) {
    std::optional<std::string> loaded = load();
    // A failed load makes no slot.
    if (!loaded) return nullptr;
    bytes = std::make_shared<const std::string>(std::move(*loaded));
  }
  TSlot& slot = FSlots[key];
  slot.Alive = bytes;
  slot.Kept = bytes;
  slot.LastUse = now;
  slot.Order = ++FRequests;
  Trim();
  Forget();
  return bytes;
}

void TMediaCache::Expire(TClock::time_point now) {
  for (auto& [key, slot] : FSlots) {
    if (slot.Kept && now - slot.LastUse >= FKeepFor) slot.Kept.reset();
  }
  Forget();
}

bool TMediaCache::KeepsAny() const {
  return std::any_of(FSlots.begin(), FSlots.end(), [](const auto& entry) { return entry.second.Kept != nullptr; });
}

void TMediaCache::Forget() {
  std::erase_if(FSlots, [](const auto& entry) { return !entry.second.Kept && entry.second.Alive.expired(); });
}

void TMediaCache::Trim() {
  std::vector<std::map<std::string, TSlot>::iterator> kept;
  for (auto it = FSlots.begin(); it != FSlots.end(); ++it) {
    if (it->second.Kept) kept.push_back(it);
  }
  if (kept.size() <= FKeptEntries) return;
  // The most recently asked for stay.
  std::sort(kept.begin(), kept.end(), [](auto a, auto b) { return a->second.Order > b->second.Order; });
  for (std::size_t i = FKeptEntries; i < kept.size(); ++i) kept[i]->second.Kept.reset();
}

}  // namespace velarin
