// The application archive opened from memory: any bytes either open or are refused, every
// entry the ZIP library lists is found by its name in either ASCII letter case, and
// extracting it only ever appends to the caller's stream.

#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "fuzz/FuzzCheck.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The entry names as the library decodes them, read through an archive of our own.
std::vector<std::string> ListEntryNames(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  zip_t* opened = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (opened == nullptr) {
    if (source != nullptr) zip_source_free(source);
    return names;
  }
  const std::unique_ptr<zip_t, TZipDiscard> archive(opened);
  const zip_int64_t count = zip_get_num_entries(opened, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(opened, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Extracts behind a prefix that must survive whatever happens to the entry.
std::string ExtractBehindPrefix(const velarin::TAppArchive& archive, const std::string& name, bool& complete) {
  const std::string prefix = "kept";
  std::string stream = prefix;
  complete = archive.ExtractToStream(name, stream);
  FUZZ_CHECK(stream.compare(0, prefix.size(), prefix) == 0);
  return stream.substr(prefix.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velarin::TAppArchive archive;
  archive.SetPassword(velarin::kArchivePassword);
  const bool opened = archive.Open(data, size);
  FUZZ_CHECK(opened == archive.IsOpen());

  bool complete = true;
  FUZZ_CHECK(archive.FindFile("\x01missing") < 0);
  FUZZ_CHECK(ExtractBehindPrefix(archive, "\x01missing", complete).empty() && !complete);
  if (!opened) return 0;

  for (const std::string& name : ListEntryNames(data, size)) {
    const std::int64_t index = archive.FindFile(name);
    FUZZ_CHECK(index >= 0);
    FUZZ_CHECK(archive.FindFile(AsciiUpper(name)) == index);

    const std::string first = ExtractBehindPrefix(archive, name, complete);
    // Nothing is cached: a second extraction decrypts and inflates again, to the same bytes.
    bool completeAgain = false;
    FUZZ_CHECK(ExtractBehindPrefix(archive, name, completeAgain) == first);
    FUZZ_CHECK(completeAgain == complete);
  }
  return 0;
}
