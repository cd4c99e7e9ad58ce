#pragma once
// Writes a ZIP archive whose entries are all encrypted with one password (traditional
// PKWARE encryption) and flagged with a data descriptor, so every entry is streamed once:
// its checksum and sizes follow its data.

#include <cstdint>
#include <istream>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

class EZipWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// MS-DOS date (high 16 bits) and time (low 16 bits) as stored in ZIP headers.
using TDosDateTime = std::uint32_t;

class TZipWriter {
public:
  enum class TMethod : std::uint16_t { Stored = 0, Deflated = 8 };

  TZipWriter(std::ostream& out, std::string_view password);

  // A folder entry; `name` ends with "/".
  void AddFolder(std::string_view name, TDosDateTime modified);
  // Streams `data` to its end into a new entry. Throws EZipWriteError on a read or write
  // failure and when the archive would outgrow the plain ZIP format (4 GiB, 65,535 entries).
  void AddFile(std::string_view name, std::istream& data, TDosDateTime modified, TMethod method = TMethod::Stored);
  // Writes the central directory. Nothing may be added afterwards.
  void Finish();

private:
  struct TCentralEntry {
    std::string Name;
    std::uint16_t Flags;
    std::uint16_t Method;
    TDosDateTime Modified;
    std::uint32_t Crc;
    std::uint32_t CompressedSize;
    std::uint32_t Size;
    std::uint32_t ExternalAttributes;
    std::uint32_t LocalHeaderOffset;
  };

  void AddEntry(std::string_view name, std::istream* data, TDosDateTime modified, TMethod method,
                std::uint32_t externalAttributes);
  void Write(const void* bytes, std::size_t count);
  std::uint32_t Offset() const;

  std::ostream& FOut;
  std::string FPassword;
  std::vector<TCentralEntry> FEntries;
  std::uint64_t FWritten = 0;
  std::mt19937 FRandom;
  bool FFinished = false;
};

}  // namespace velarin
