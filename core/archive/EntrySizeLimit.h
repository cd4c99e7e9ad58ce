#pragma once
// How many bytes an archive entry may extract to. The sizes come from the central directory,
// which a damaged or hostile archive may fill with anything, so they are trusted only as far
// as the archive's own bytes can back them.

#include <cstdint>
#include <optional>

namespace velarin {

// An entry extracted into memory from a compressed form stops here whatever it claims.
inline constexpr std::uint64_t kMaxInflatedEntrySize = std::uint64_t{1} << 30;

struct TEntrySizes {
  std::uint64_t Size;            // uncompressed, as recorded
  std::uint64_t CompressedSize;  // as recorded, encryption header included
  bool Stored;                   // kept as it is (method 0); anything else is decompressed
};

// The recorded size when it can be true for an entry of an archive of `archiveSize` bytes;
// empty when it cannot, and the entry counts as damaged. A stored entry's data lies in the
// archive, and is no larger than that; a compressed entry expands at most as far as Deflate
// can.
std::optional<std::uint64_t> TrustedEntrySize(const TEntrySizes& entry, std::uint64_t archiveSize);

}  // namespace velarin
