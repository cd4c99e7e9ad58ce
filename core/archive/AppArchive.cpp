#include "core/archive/AppArchive.h"

#include "core/archive/EntrySizeLimit.h"

#include <zip.h>

#include <algorithm>
#include <new>

namespace velarin {

namespace {

std::string FoldAscii(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The entry's status and its recorded size when the archive's bytes can back it.
std::optional<std::uint64_t> TrustedSize(zip* archive, zip_uint64_t entry, std::size_t archiveSize, zip_stat_t& stat) {
  zip_stat_init(&stat);
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if (zip_stat_index(archive, entry, 0, &stat) != 0 || (stat.valid & kNeeded) != kNeeded) return std::nullopt;
  return TrustedEntrySize({stat.size, stat.comp_size, stat.comp_method == ZIP_CM_STORE}, archiveSize);
}

}  // namespace

void TAppArchive::TZipCloser::operator()(zip* archive) const { zip_discard(archive); }

TAppArchive::TAppArchive() = default;
TAppArchive::~TAppArchive() = default;

void TAppArchive::SetPassword(std::string_view password) { FPassword = password; }

bool TAppArchive::Open(const std::uint8_t* data, std::size_t size) {
  FZip.reset();
  FIndex.clear();
  FArchiveSize = 0;
  if (data == nullptr || size == 0) return false;

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return false;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);  // on failure the source still belongs to us
    return false;
  }
  FZip.reset(archive);
  FArchiveSize = size;
  if (!FPassword.empty()) zip_set_default_password(archive, FPassword.c_str());

  const zip_int64_t count = zip_get_num_entries(archive, 0);
  FIndex.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name != nullptr) FIndex.try_emplace(FoldAscii(name), static_cast<std::uint64_t>(i));
  }
  return true;
}

std::int64_t TAppArchive::FindFile(std::string_view name) const {
  if (!FZip) return -1;
  const auto found = FIndex.find(FoldAscii(name));
  return found == FIndex.end() ? -1 : static_cast<std::int64_t>(found->second);
}

std::optional<std::uint64_t> TAppArchive::EntrySize(std::string_view name) const {
  const std::int64_t index = FindFile(name);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  return TrustedSize(FZip.get(), static_cast<zip_uint64_t>(index), FArchiveSize, stat);
}

std::optional<TAppArchive::TEntryDigest> TAppArchive::EntryDigest(std::string_view name) const {
  const std::int64_t index = FindFile(name);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  const std::optional<std::uint64_t> size =
      TrustedSize(FZip.get(), static_cast<zip_uint64_t>(index), FArchiveSize, stat);
  if (!size || (stat.valid & ZIP_STAT_CRC) == 0) return std::nullopt;
  return TEntryDigest{*size, stat.crc};
}

bool TAppArchive::ExtractToStream(std::string_view name, std::string& stream) const {
  const std::int64_t index = FindFile(name);
  if (index < 0) return false;
  const auto entry = static_cast<zip_uint64_t>(index);

  zip_stat_t stat;
  const auto trusted = TrustedSize(FZip.get(), entry, FArchiveSize, stat);
  if (!trusted) return false;
  const auto size = static_cast<std::size_t>(*trusted);

  std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(FZip.get(), entry, 0));
  if (!file) return false;

  // Read straight into the caller's buffer. A stored entry's size is backed by its bytes in the
  // archive and is made room for at once; a decompressed entry's room grows as its data
  // arrives, so a size that overstates it costs nothing.
  const std::size_t start = stream.size();
  std::size_t done = 0;
  std::size_t room = stat.comp_method == ZIP_CM_STORE ? size : std::min(size, kReadChunk);
  try {
    stream.resize(start + room);
    while (done < size) {
      if (done == room) {
        room = std::min(size, room * 2);
        stream.resize(start + room);
      }
      const zip_int64_t read = zip_fread(file.get(), stream.data() + start + done, room - done);
      if (read <= 0) break;
      done += static_cast<std::size_t>(read);
    }
  } catch (const std::bad_alloc&) {
    stream.resize(start + done);
    return false;
  }
  // What came before a failure stays.
  stream.resize(start + done);
  if (done < size) return false;  // damaged data, a wrong password, or less data than recorded
  // The end of the entry, where its checksum is verified; more data than recorded is damage.
  char beyond = 0;
  return zip_fread(file.get(), &beyond, 1) == 0;
}

}  // namespace velarin
