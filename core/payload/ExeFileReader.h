#pragma once
// Bounds-checked reads from an executable file whose headers are not trusted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace velarin {

class TExeFileReader {
public:
  // Opens regular files only, so a FIFO or device never blocks or streams endlessly.
  explicit TExeFileReader(const std::filesystem::path& path);

  bool IsOpen() const { return FOpen; }
  std::uint64_t Size() const { return FSize; }
  // Fills `out` from `offset`; false when the range does not lie wholly inside the file.
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out);

private:
  std::ifstream FStream;
  std::uint64_t FSize = 0;
  bool FOpen = false;
};

// Unsigned field of `width` bytes at `at` in a header buffer the caller has sized for it.
std::uint64_t ReadField(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width, bool bigEndian);

}  // namespace velarin
