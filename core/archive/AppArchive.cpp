#include "core/archive/AppArchive.h"

#include <zip.h>

namespace velarin {

namespace {

std::string FoldAscii(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

constexpr std::uint64_t kMaxDeflateRatio = 1032;  // the most Deflate can expand
constexpr std::size_t kReadChunk = 64 * 1024;

struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

void TAppArchive::TZipCloser::operator()(zip* archive) const { zip_discard(archive); }

TAppArchive::TAppArchive() = default;
TAppArchive::~TAppArchive() = default;

void TAppArchive::SetPassword(std::string_view password) { FPassword = password; }

bool TAppArchive::Open(const std::uint8_t* data, std::size_t size) {
  FZip.reset();
  FIndex.clear();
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

bool TAppArchive::ExtractToStream(std::string_view name, std::string& stream) const {
  const std::int64_t index = FindFile(name);
  if (index < 0) return false;
  const auto entry = static_cast<zip_uint64_t>(index);

  std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(FZip.get(), entry, 0));
  if (!file) return false;

  // Read straight into the caller's buffer. The size comes from the central directory, which
  // a damaged archive may overstate, so it is trusted only as far as the stored bytes could
  // expand.
  std::uint64_t expected = 0;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(FZip.get(), entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
      (stat.valid & ZIP_STAT_COMP_SIZE) != 0 && stat.size / kMaxDeflateRatio <= stat.comp_size) {
    expected = stat.size;
  }
  const std::size_t start = stream.size();
  std::size_t done = 0;
  // Room for one more chunk, so the read that confirms the end never reallocates.
  stream.reserve(start + static_cast<std::size_t>(expected) + kReadChunk);
  stream.resize(start + static_cast<std::size_t>(expected));
  for (;;) {
    if (start + done == stream.size()) stream.resize(stream.size() + kReadChunk);
    const zip_int64_t read = zip_fread(file.get(), stream.data() + start + done, stream.size() - start - done);
    if (read <= 0) {
      // 0: the end of the entry, its checksum verified. Negative: damaged data, a wrong
      // password or a checksum mismatch; what came before stays.
      stream.resize(start + done);
      return read == 0;
    }
    done += static_cast<std::size_t>(read);
  }
}

}  // namespace velarin
