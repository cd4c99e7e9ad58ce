#include "core/archive/EntrySizeLimit.h"

namespace velarin {

namespace {

constexpr std::uint64_t kMaxDeflateRatio = 1032;  // the most Deflate can expand

}  // namespace

std::optional<std::uint64_t> TrustedEntrySize(const TEntrySizes& entry, std::uint64_t archiveSize) {
  if (entry.CompressedSize > archiveSize) return std::nullopt;
  if (entry.Stored) {
    if (entry.Size > entry.CompressedSize) return std::nullopt;
    return entry.Size;
  }
  if (entry.Size > kMaxInflatedEntrySize) return std::nullopt;
  // Fewer compressed bytes than Size / ratio, rounded up, cannot expand to Size.
  if (entry.Size > 0 && entry.CompressedSize < (entry.Size - 1) / kMaxDeflateRatio + 1) return std::nullopt;
  return entry.Size;
}

}  // namespace velarin
