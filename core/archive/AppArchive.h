#pragma once
// The application's archive, opened once on the memory copy of the payload and read-only
// afterwards. Entries are looked up by name with ASCII letters folded; every other character,
// "/" and "\" included, must match exactly.

#include "core/archive/AppFiles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

namespace velarin {

class TAppArchive final : public IAppFiles {
public:
  TAppArchive();
  ~TAppArchive() override;
  TAppArchive(const TAppArchive&) = delete;
  TAppArchive& operator=(const TAppArchive&) = delete;

  // Used for every entry extracted afterwards; set it before Open.
  void SetPassword(std::string_view password);
  // Opens the archive held in [data, data + size). The bytes are not copied: they must stay
  // alive and unchanged while the archive is open. False when they are not a ZIP archive.
  bool Open(const std::uint8_t* data, std::size_t size);
  bool IsOpen() const { return FZip != nullptr; }

  // Index of the entry, or -1 when there is none or no archive is open.
  std::int64_t FindFile(std::string_view name) const override;
  // The entry's uncompressed size as recorded, when the archive's bytes can back it; nothing for
  // a missing or damaged entry. ExtractToStream never gives more.
  std::optional<std::uint64_t> EntrySize(std::string_view name) const override;
  struct TEntryDigest {
    std::uint64_t Size;
    std::uint32_t Crc32;
  };
  // The entry's size (as EntrySize gives it) and the CRC-32 of its bytes as recorded; nothing
  // for a missing or damaged entry. Tells whether a copy elsewhere still matches the entry
  // without extracting it.
  std::optional<TEntryDigest> EntryDigest(std::string_view name) const;
  // Appends the entry's uncompressed bytes to `stream`. A missing entry appends nothing; a
  // failure while decrypting or inflating keeps what was appended before it. An entry whose
  // recorded sizes the archive cannot back is damaged and appends nothing. Returns true only
  // when the whole entry was extracted, its size as recorded and its checksum matched.
  bool ExtractToStream(std::string_view name, std::string& stream) const override;

private:
  struct TZipCloser {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, TZipCloser> FZip;
  std::string FPassword;
  std::size_t FArchiveSize = 0;
  // Folded name -> index of the first entry with that name: lookups stay O(1) however many
  // entries the archive holds.
  std::unordered_map<std::string, std::uint64_t> FIndex;
};

}  // namespace velarin
