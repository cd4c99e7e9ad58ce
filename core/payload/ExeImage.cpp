/*
 * Chooses the parser from the file's leading bytes and hands it the open reader. Any failed read,
 * an unopened file among them, gives nothing.
 */
#include "core/payload/ExeImage.h"

#include <array>

#include "core/payload/ElfImage.h"
#include "core/payload/ExeFileReader.h"
#include "core/payload/PeImage.h"

namespace velarin {

std::optional<std::uint64_t> ReadImageEnd(const std::filesystem::path& path) {
  TExeFileReader reader(path);
  std::array<std::uint8_t, 4> magic{};
  // Two bytes are enough for the PE test; a two- or three-byte file fails the later four-byte ELF
  // read.
  if (!reader.Read(0, std::span(magic).first(2))) return std::nullopt;
  if (magic[0] == 'M' && magic[1] == 'Z') return ReadPeImageEnd(reader);
  constexpr std::array<std::uint8_t, 4> kElfMagic{0x7F, 'E', 'L', 'F'};
  if (reader.Read(0, magic) && magic == kElfMagic) return ReadElfImageEnd(reader);
  return std::nullopt;
}

}  // namespace velarin
