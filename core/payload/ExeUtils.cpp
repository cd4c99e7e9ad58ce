/*
 * Locates the payload as the bytes between the image end and the file's end, and copies it out to
 * memory or a file, or appends a ZIP to an executable. All three copies go through CopyBlocks,
 * which raises the progress events. Each failing copy undoes its partial output.
 */
#include "core/payload/ExeUtils.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "core/payload/ExeImage.h"

namespace velarin {

namespace {

// The fixed block size bounds both the stack buffer and the spacing of progress events.
constexpr std::size_t kBlockSize = 10240;

struct TPayloadRange {
  std::uint64_t Offset;
  std::uint64_t Size;
};

// The bytes after the image end; empty when there are none or the image end is unknown.
std::optional<TPayloadRange> FindPayload(const std::filesystem::path& exePath) {
  // A missing file gives -1 and an empty file gives 0; both mean no payload.
  const std::int64_t fileSize = TExeUtils::GetPathFileSize(exePath);
  if (fileSize <= 0) return std::nullopt;
  const auto imageEnd = TExeUtils::GetFileImageEnd(exePath);
  const auto size = static_cast<std::uint64_t>(fileSize);
  if (!imageEnd || *imageEnd >= size) return std::nullopt;
  // A 1000-byte file whose image ends at 800 has a 200-byte payload at offset 800. An image end at
  // or beyond 1000 gives none.
  return TPayloadRange{*imageEnd, size - *imageEnd};
}

bool SeekTo(std::ifstream& stream, std::uint64_t offset) {
  stream.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(stream);
}

}  // namespace

TExeUtils::TExeUtils(std::filesystem::path exePath) : FExePath(std::move(exePath)) {}

bool TExeUtils::ExeHasAttachedStub() const { return FindPayload(FExePath).has_value(); }

bool TExeUtils::GetZipFromExe(TBytes& stream) {
  const auto payload = FindPayload(FExePath);
  if (!payload) return false;
  std::ifstream exe(FExePath, std::ios::binary);
  if (!exe || !SeekTo(exe, payload->Offset)) return false;

  const std::size_t oldSize = stream.size();
  // Checking against max_size minus the old size keeps the sum from overflowing before reserve.
  if (payload->Size > stream.max_size() - oldSize) return false;
  try {
    // After the reserve, the inserts during the copy stay within capacity and never reallocate.
    stream.reserve(oldSize + payload->Size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool copied = CopyBlocks(exe, payload->Size, [&stream](const char* data, std::size_t size) {
    stream.insert(stream.end(), data, data + size);
    return true;
  });
  // Cutting back to the old size leaves earlier content as it was and drops only the partial
  // bytes.
  if (!copied) stream.resize(oldSize);
  return copied;
}

bool TExeUtils::ExtractZipFromExe(const std::filesystem::path& zipPath) {
  const auto payload = FindPayload(FExePath);
  if (!payload) return false;
  // Truncating the destination must never destroy the executable being read.
  std::error_code error;
  // When zipPath does not exist yet, equivalent reports an error and false, so extraction goes on.
  if (std::filesystem::equivalent(zipPath, FExePath, error)) return false;
  std::ifstream exe(FExePath, std::ios::binary);
  if (!exe || !SeekTo(exe, payload->Offset)) return false;
  std::ofstream zip(zipPath, std::ios::binary | std::ios::trunc);
  if (!zip) return false;

  bool copied = CopyBlocks(exe, payload->Size, [&zip](const char* data, std::size_t size) {
    zip.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(zip);
  });
  zip.close();
  // close flushes the buffered data, so a failing final write only shows after it.
  copied = copied && !zip.fail();
  // A partial archive must not pass for the real one; a device given as destination stays.
  if (!copied && std::filesystem::is_regular_file(zipPath, error)) {
    std::filesystem::remove(zipPath, error);
  }
  return copied;
}

bool TExeUtils::AppendZipToExe(const std::filesystem::path& zipPath, const std::filesystem::path& exePath) {
  std::ifstream zip(zipPath, std::ios::binary);
  if (!zip) return false;
  const std::int64_t zipSize = GetPathFileSize(zipPath);
  if (zipSize < 0) return false;
  // in|out opens the existing file without truncating it and never creates one.
  std::fstream exe(exePath, std::ios::binary | std::ios::in | std::ios::out);
  if (!exe) return false;
  exe.seekp(0, std::ios::end);
  // The executable's length before appending, kept so a failed append can be cut back to it.
  const std::streamoff exeSize = exe.tellp();
  if (!exe || exeSize < 0) return false;

  bool appended = CopyBlocks(zip, static_cast<std::uint64_t>(zipSize), [&exe](const char* data, std::size_t size) {
    exe.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(exe);
  });
  exe.close();
  appended = appended && !exe.fail();
  // Cut a partial archive off again so the executable stays as it was.
  if (!appended) {
    std::error_code error;
    // Errors from the cut are ignored; the return value already reports the failure.
    std::filesystem::resize_file(exePath, static_cast<std::uintmax_t>(exeSize), error);
  }
  return appended;
}

std::optional<std::uint64_t> TExeUtils::GetFileImageEnd(const std::filesystem::path& path) {
  return ReadImageEnd(path);
}

// The error-code overload reports a missing or inaccessible file as -1 instead of throwing.
std::int64_t TExeUtils::GetPathFileSize(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return -1;
  return static_cast<std::int64_t>(size);
}

bool TExeUtils::CopyBlocks(std::istream& source, std::uint64_t size, const TBlockSink& sink) {
  if (OnProgressMax) OnProgressMax(*this, static_cast<std::int64_t>(size));
  std::array<char, kBlockSize> buffer{};
  std::uint64_t total = 0;
  while (total < size) {
    // A size of 25000 is read as 10240, 10240 and 4520 bytes, with positions 10240, 20480 and
    // 25000 reported. A size of 0 raises only the maximum event.
    const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size - total));
    source.read(buffer.data(), static_cast<std::streamsize>(block));
    // A short read means the source ended early, so the copy stops before the sink sees incomplete
    // data.
    if (source.gcount() != static_cast<std::streamsize>(block) || !sink(buffer.data(), block)) {
      return false;
    }
    total += block;
    if (OnProgressPos) OnProgressPos(*this, static_cast<std::int64_t>(total));
  }
  return true;
}

}  // namespace velarin
