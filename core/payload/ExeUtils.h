#pragma once
// The payload container: a runtime executable followed directly by the application's ZIP
// archive. The archive is found only by position, after the end of the executable image.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

namespace velarin {

using TBytes = std::vector<std::uint8_t>;

class TExeUtils {
public:
  using TOnProgressMax = std::function<void(TExeUtils& sender, std::int64_t max)>;
  using TOnProgressPos = std::function<void(TExeUtils& sender, std::int64_t pos)>;

  // exePath: the running executable's file (on Linux, /proc/self/exe).
  explicit TExeUtils(std::filesystem::path exePath);

  TOnProgressMax OnProgressMax;
  TOnProgressPos OnProgressPos;

  // True when the executable's file is longer than its image.
  bool ExeHasAttachedStub() const;
  // Appends the archive bytes to `stream`. False (stream untouched) when there is no payload
  // or the executable cannot be read.
  bool GetZipFromExe(TBytes& stream);
  // Writes the archive bytes to a new file at zipPath. False when there is no payload or a
  // file cannot be opened.
  bool ExtractZipFromExe(const std::filesystem::path& zipPath);
  // Appends the bytes of the ZIP file to the file at exePath. False when either file cannot
  // be opened or a write fails.
  bool AppendZipToExe(const std::filesystem::path& zipPath, const std::filesystem::path& exePath);

  // Image end of an executable file (ELF or PE, chosen by its magic bytes); empty when the
  // file is missing, of another kind, or its headers are damaged or lie.
  static std::optional<std::uint64_t> GetFileImageEnd(const std::filesystem::path& path);
  // Size of a file in bytes, -1 when there is none.
  static std::int64_t GetPathFileSize(const std::filesystem::path& path);

private:
  using TBlockSink = std::function<bool(const char* data, std::size_t size)>;

  // Moves `size` bytes from `source` to `sink` in fixed blocks, raising the progress events;
  // false on a short read or when the sink refuses a block.
  bool CopyBlocks(std::istream& source, std::uint64_t size, const TBlockSink& sink);

  std::filesystem::path FExePath;
};

}  // namespace velarin
