#include "core/payload/PeImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velarin {

namespace {

constexpr std::uint64_t kLfanewAt = 0x3C;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kNumberOfSectionsAt = 2;
constexpr std::size_t kSizeOfOptionalHeaderAt = 16;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSizeOfRawDataAt = 16;
constexpr std::size_t kPointerToRawDataAt = 20;

std::uint64_t Field(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  return ReadField(bytes, at, width, false);
}

}  // namespace

std::optional<std::uint64_t> ReadPeImageEnd(TExeFileReader& reader) {
  std::array<std::uint8_t, 4> lfanewBytes{};
  if (!reader.Read(kLfanewAt, lfanewBytes)) return std::nullopt;
  const std::uint64_t lfanew = Field(lfanewBytes, 0, 4);

  // The "PE\0\0" signature followed by the file header.
  std::array<std::uint8_t, 4 + kFileHeaderSize> header{};
  if (!reader.Read(lfanew, header)) return std::nullopt;
  constexpr std::array<std::uint8_t, 4> kSignature{'P', 'E', 0, 0};
  if (!std::equal(kSignature.begin(), kSignature.end(), header.begin())) return std::nullopt;
  const auto fileHeader = std::span<const std::uint8_t>(header).subspan(4);
  const std::uint64_t sectionCount = Field(fileHeader, kNumberOfSectionsAt, 2);
  const std::uint64_t optionalHeaderSize = Field(fileHeader, kSizeOfOptionalHeaderAt, 2);

  // All operands are at most 32 bits wide, so none of these 64-bit sums can wrap.
  const std::uint64_t tableAt = lfanew + 4 + kFileHeaderSize + optionalHeaderSize;
  const std::uint64_t tableEnd = tableAt + sectionCount * kSectionHeaderSize;
  if (tableEnd > reader.Size()) return std::nullopt;

  // Starting from the table's end keeps a file without sections from reading as all payload.
  std::uint64_t end = tableEnd;
  // At most 65,535 headers of 40 bytes, and the table lies inside the file: read it at once.
  std::vector<std::uint8_t> table(tableEnd - tableAt);
  if (!reader.Read(tableAt, table)) return std::nullopt;
  for (std::size_t at = 0; at < table.size(); at += kSectionHeaderSize) {
    const auto section = std::span<const std::uint8_t>(table).subspan(at, kSectionHeaderSize);
    const std::uint64_t rawSize = Field(section, kSizeOfRawDataAt, 4);
    if (rawSize == 0) continue;
    end = std::max(end, Field(section, kPointerToRawDataAt, 4) + rawSize);
  }
  return end;
}

}  // namespace velarin
