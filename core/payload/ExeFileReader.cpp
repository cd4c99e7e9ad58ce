/*
 * Opens one file, records its size, and serves reads that must lie wholly inside it. ReadField
 * turns header bytes into an unsigned value in either byte order.
 */
#include "core/payload/ExeFileReader.h"

#include <ios>
#include <system_error>

namespace velarin {

TExeFileReader::TExeFileReader(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;
  FSize = std::filesystem::file_size(path, error);
  if (error) return;
  FStream.open(path, std::ios::binary);
  FOpen = FStream.is_open();
}

bool TExeFileReader::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Comparing against FSize - offset avoids overflowing offset + size.
  if (!FOpen || offset > FSize || out.size() > FSize - offset) return false;
  // Clearing first lets a read follow one that hit end of file or failed.
  FStream.clear();
  FStream.seekg(static_cast<std::streamoff>(offset));
  FStream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return FStream.gcount() == static_cast<std::streamsize>(out.size());
}

std::uint64_t ReadField(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width, bool bigEndian) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Little endian reads from the last byte down: bytes 34 12, width 2, give 0x1234.
    const std::size_t index = bigEndian ? at + i : at + width - 1 - i;
    value = (value << 8) | bytes[index];
  }
  return value;
}

}  // namespace velarin
