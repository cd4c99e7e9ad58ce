/*
 * Finds where an ELF file's own contents end by reading its header and walking both header tables.
 * ReadElfImageEnd checks the identification bytes and picks the 32- or 64-bit field layout and the
 * byte order. A TElfParser then reads the counts, falling back to section 0 for extended counts.
 * It streams each table in chunks, widening one running end offset. Any unreadable range, overflow
 * or undersized entry makes the whole result empty.
 */
#include "core/payload/ElfImage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace velarin {

namespace {

// Offsets inside the identification block, as the ELF standard defines it: the class byte picks
// the field widths and the data byte picks the byte order.
constexpr std::size_t kIdentSize = 16;
constexpr std::size_t kClassAt = 4;
constexpr std::size_t kDataAt = 5;
constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kDataLittle = 1;
constexpr std::uint8_t kDataBig = 2;

constexpr std::uint64_t kSectionTypeNull = 0;
constexpr std::uint64_t kSectionTypeNoBits = 8;
// e_phnum value that moves the real program header count into section 0's sh_info.
constexpr std::uint64_t kExtendedProgramHeaderCount = 0xFFFF;

// Where the fields we need lie in one ELF class.
struct TElfLayout {
  std::size_t HeaderSize;
  std::size_t AddressWidth;
  std::size_t PhOffAt, ShOffAt, PhEntSizeAt, PhNumAt, ShEntSizeAt, ShNumAt;
  std::size_t ProgramHeaderSize, POffsetAt, PFileSizeAt;
  std::size_t SectionHeaderSize, ShTypeAt, ShOffsetAt, ShSizeAt, ShInfoAt;
};

// Byte offsets of the ELF header, program header and section header fields for each class. Only
// the fields the image end needs are listed.
constexpr TElfLayout kElf32{.HeaderSize = 52,
                            .AddressWidth = 4,
                            .PhOffAt = 28,
                            .ShOffAt = 32,
                            .PhEntSizeAt = 42,
                            .PhNumAt = 44,
                            .ShEntSizeAt = 46,
                            .ShNumAt = 48,
                            .ProgramHeaderSize = 32,
                            .POffsetAt = 4,
                            .PFileSizeAt = 16,
                            .SectionHeaderSize = 40,
                            .ShTypeAt = 4,
                            .ShOffsetAt = 16,
                            .ShSizeAt = 20,
                            .ShInfoAt = 28};
constexpr TElfLayout kElf64{.HeaderSize = 64,
                            .AddressWidth = 8,
                            .PhOffAt = 32,
                            .ShOffAt = 40,
                            .PhEntSizeAt = 54,
                            .PhNumAt = 56,
                            .ShEntSizeAt = 58,
                            .ShNumAt = 60,
                            .ProgramHeaderSize = 56,
                            .POffsetAt = 8,
                            .PFileSizeAt = 32,
                            .SectionHeaderSize = 64,
                            .ShTypeAt = 4,
                            .ShOffsetAt = 24,
                            .ShSizeAt = 32,
                            .ShInfoAt = 44};

// Header values are read straight from the file, so every sum and product of them is checked
// before use.
std::optional<std::uint64_t> CheckedAdd(std::uint64_t a, std::uint64_t b) {
  if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::nullopt;
  return a + b;
}

std::optional<std::uint64_t> CheckedMul(std::uint64_t a, std::uint64_t b) {
  if (b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b) return std::nullopt;
  return a * b;
}

// Holds the reader, the chosen layout and the byte order for one file, plus the end offset that
// ImageEnd builds up. ImageEnd is meant to run once per parser, because FEnd is reset only at its
// start.
class TElfParser {
public:
  TElfParser(TExeFileReader& reader, const TElfLayout& layout, bool bigEndian)
      : FReader(reader), FLayout(layout), FBigEndian(bigEndian) {}

  std::optional<std::uint64_t> ImageEnd() {
    std::vector<std::uint8_t> header(FLayout.HeaderSize);
    if (!FReader.Read(0, header)) return std::nullopt;
    // Offsets take the class's address width; entry sizes and counts are always two bytes.
    const std::uint64_t phOff = Field(header, FLayout.PhOffAt, FLayout.AddressWidth);
    const std::uint64_t shOff = Field(header, FLayout.ShOffAt, FLayout.AddressWidth);
    const std::uint64_t phEntSize = Field(header, FLayout.PhEntSizeAt, 2);
    const std::uint64_t shEntSize = Field(header, FLayout.ShEntSizeAt, 2);
    std::uint64_t phNum = Field(header, FLayout.PhNumAt, 2);
    std::uint64_t shNum = Field(header, FLayout.ShNumAt, 2);

    // Three cases: no section table (counts must be plain), a table with an extended count (read
    // section 0), or plain counts used as given.
    if (shOff == 0) {
      // No section table, so nothing can hold an extended count either.
      if (shNum != 0 || phNum == kExtendedProgramHeaderCount) return std::nullopt;
    } else if (shNum == 0 || phNum == kExtendedProgramHeaderCount) {
      // Counts too large for the header live in section 0: sh_size and sh_info.
      if (shEntSize < FLayout.SectionHeaderSize) return std::nullopt;
      std::vector<std::uint8_t> first(FLayout.SectionHeaderSize);
      if (!FReader.Read(shOff, first)) return std::nullopt;
      // A zero section count with a section table present means the real count is in section 0's
      // sh_size.
      if (shNum == 0) shNum = Field(first, FLayout.ShSizeAt, FLayout.AddressWidth);
      // sh_info is four bytes wide in both classes.
      if (phNum == kExtendedProgramHeaderCount) phNum = Field(first, FLayout.ShInfoAt, 4);
    }

    // The end starts at the header's size, so a file with empty tables still ends after its
    // header.
    FEnd = FLayout.HeaderSize;
    const bool ok =
        ForEachEntry(phOff, phNum, phEntSize, FLayout.ProgramHeaderSize,
                     [this](std::span<const std::uint8_t> entry) {
                       // Segment ranges are widened without checking them against the file size,
                       // so the end may exceed the file.
                       return Include(Field(entry, FLayout.POffsetAt, FLayout.AddressWidth),
                                      Field(entry, FLayout.PFileSizeAt, FLayout.AddressWidth));
                     }) &&
        ForEachEntry(shOff, shNum, shEntSize, FLayout.SectionHeaderSize, [this](std::span<const std::uint8_t> entry) {
          const std::uint64_t type = Field(entry, FLayout.ShTypeAt, 4);
          // A null section's fields mean nothing; section 0 may carry counts.
          if (type == kSectionTypeNull || type == kSectionTypeNoBits) return true;
          return Include(Field(entry, FLayout.ShOffsetAt, FLayout.AddressWidth),
                         Field(entry, FLayout.ShSizeAt, FLayout.AddressWidth));
        });
    // A single failed visit discards the whole result rather than returning a partial end.
    if (!ok) return std::nullopt;
    return FEnd;
  }

private:
  using TEntryVisitor = std::function<bool(std::span<const std::uint8_t>)>;
  static constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

  std::uint64_t Field(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) const {
    return ReadField(bytes, at, width, FBigEndian);
  }

  // Widens the image end to cover [offset, offset + size); false when the range overflows.
  bool Include(std::uint64_t offset, std::uint64_t size) {
    // An empty range adds nothing, however large its offset.
    if (size == 0) return true;
    const auto end = CheckedAdd(offset, size);
    if (!end) return false;
    FEnd = std::max(FEnd, *end);
    return true;
  }

  // Visits the table in chunks: its count is bounded only by the file's size.
  bool ForEachEntry(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize, std::size_t minimumEntrySize,
                    const TEntryVisitor& visit) {
    if (count == 0) return true;
    // An entry smaller than the layout's record would make the field reads run past it.
    if (entrySize < minimumEntrySize) return false;
    const auto tableSize = CheckedMul(count, entrySize);
    if (!tableSize) return false;
    const auto tableEnd = CheckedAdd(offset, *tableSize);
    // The table itself must lie inside the file, unlike the ranges its entries describe.
    if (!tableEnd || *tableEnd > FReader.Size()) return false;
    FEnd = std::max(FEnd, *tableEnd);

    // For 56-byte entries, 65536 / 56 gives 1170 entries per chunk, so 3000 entries are read as
    // 1170, 1170 and 660. Entries larger than a chunk still go one at a time.
    const std::uint64_t entriesPerChunk = std::max<std::uint64_t>(1, kChunkSize / entrySize);
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t first = 0; first < count; first += entriesPerChunk) {
      const std::uint64_t entries = std::min(entriesPerChunk, count - first);
      // Each chunk holds whole entries only, so every span passed to the visitor is exactly
      // entrySize bytes.
      chunk.resize(entries * entrySize);
      if (!FReader.Read(offset + first * entrySize, chunk)) return false;
      for (std::size_t at = 0; at < chunk.size(); at += entrySize) {
        if (!visit(std::span<const std::uint8_t>(chunk).subspan(at, entrySize))) return false;
      }
    }
    return true;
  }

  TExeFileReader& FReader;
  const TElfLayout& FLayout;
  const bool FBigEndian;
  // The furthest end seen so far, raised by Include and by each table's own range.
  std::uint64_t FEnd = 0;
};

}  // namespace

// Needs the full 16-byte identification block; a shorter file gives nothing.
std::optional<std::uint64_t> ReadElfImageEnd(TExeFileReader& reader) {
  std::array<std::uint8_t, kIdentSize> ident{};
  if (!reader.Read(0, ident)) return std::nullopt;
  const std::uint8_t elfClass = ident[kClassAt];
  const std::uint8_t data = ident[kDataAt];
  // Any other class or data byte leaves the layout or the byte order unknown, so nothing is
  // returned.
  if ((elfClass != kClass32 && elfClass != kClass64) || (data != kDataLittle && data != kDataBig)) {
    return std::nullopt;
  }
  // The layouts are namespace-level constants, so the parser's reference to one outlives the
  // parser.
  TElfParser parser(reader, elfClass == kClass64 ? kElf64 : kElf32, data == kDataBig);
  return parser.ImageEnd();
}

}  // namespace velarin
