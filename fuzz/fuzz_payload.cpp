// The payload container: an executable file whose headers are not trusted. Whatever the bytes
// claim, the image end is found or refused without reading outside the file, and the payload
// handed out is exactly the bytes behind the image end.

#include "core/payload/ExeUtils.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using velarin::TBytes;
using velarin::TExeUtils;

// The container reads files only, so every input is written to one file of this process.
class TInputFile {
public:
  TInputFile() {
    fs::path folder = "/dev/shm";  // memory-backed where there is one: the file is rewritten per input
    std::error_code error;
    if (!fs::is_directory(folder, error)) folder = fs::temp_directory_path();
    FPath = folder / ("velarin-fuzz-payload-" + std::to_string(std::random_device()()));
  }
  ~TInputFile() {
    std::error_code ignored;
    fs::remove(FPath, ignored);
  }
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  const fs::path& Write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(FPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    FUZZ_CHECK(!out.fail());
    return FPath;
  }

private:
  fs::path FPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file;
  const fs::path& path = file.Write(data, size);

  const auto imageEnd = TExeUtils::GetFileImageEnd(path);
  TExeUtils exe(path);
  const bool hasPayload = imageEnd.has_value() && *imageEnd < size;
  FUZZ_CHECK(exe.ExeHasAttachedStub() == hasPayload);

  // The payload is appended behind what the stream already holds.
  const TBytes prefix = {0x50, 0x4B};
  TBytes stream = prefix;
  std::int64_t progressMax = -1;
  std::int64_t progressPos = 0;
  exe.OnProgressMax = [&](TExeUtils&, std::int64_t max) { progressMax = max; };
  exe.OnProgressPos = [&](TExeUtils&, std::int64_t pos) {
    FUZZ_CHECK(pos > progressPos && pos <= progressMax);
    progressPos = pos;
  };
  const bool copied = exe.GetZipFromExe(stream);
  FUZZ_CHECK(copied == hasPayload);
  if (copied) {
    const std::size_t payloadSize = size - static_cast<std::size_t>(*imageEnd);
    FUZZ_CHECK(stream.size() == prefix.size() + payloadSize);
    FUZZ_CHECK(std::equal(stream.begin(), stream.begin() + 2, prefix.begin()));
    FUZZ_CHECK(std::equal(stream.begin() + 2, stream.end(), data + *imageEnd));
    FUZZ_CHECK(progressPos == static_cast<std::int64_t>(payloadSize));
  } else {
    FUZZ_CHECK(stream == prefix);
  }
  return 0;
}
