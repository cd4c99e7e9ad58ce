/*
 * Places archive entries as files in the cache folder. PlaceEntry compares an existing file's size
 * and CRC-32 with the archive's digest, and rewrites the file only when they differ or the digest
 * is missing. ExtractEntryOnce writes only when nothing exists at the path. Both write through one
 * shared routine that builds the whole file beside the target before replacing it.
 */
#include "runtime/CacheFiles.h"

#include "platform/linux/FileReplacement.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <iostream>
#include <system_error>

namespace velarin::runtime {

namespace fs = std::filesystem;

namespace {

// Anything other than a regular file, such as a symbolic link or a folder, counts as not holding
// the entry. A size mismatch returns before any byte is read.
bool FileHolds(const fs::path& path, const TAppArchive::TEntryDigest& digest) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
  if (fs::file_size(path, error) != digest.Size || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::array<char, std::size_t{64} * 1024> buffer;
  uLong crc = crc32(0L, Z_NULL, 0);
  // read() fails on the last partial chunk, but gcount() is then above zero, so that chunk is
  // still added. A 100 KiB file gives one 64 KiB pass and one 36 KiB pass.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
  }
  return !in.bad() && crc == digest.Crc32;
}

bool WriteEntry(const TAppArchive& archive, std::string_view entry, const fs::path& target) {
  std::string bytes;
  archive.ExtractToStream(entry, bytes);
  try {
    platform::TFileReplacement replacement(target.string());
    replacement.Write(bytes);
    replacement.Commit();
    return true;
  } catch (const std::exception& error) {
    std::cerr << "velarin: " << target.string() << " cannot be written: " << error.what() << '\n';
    return false;
  }
}

}  // namespace

void PlaceEntry(const TAppArchive& archive, std::string_view entry, const fs::path& target) {
  const std::optional<TAppArchive::TEntryDigest> digest = archive.EntryDigest(entry);
  if (digest && FileHolds(target, *digest)) return;
  WriteEntry(archive, entry, target);
}

void ExtractEntryOnce(const TAppArchive& archive, std::string_view entry, const fs::path& target,
                      std::optional<fs::perms> permissions) {
  std::error_code error;
  // symlink_status also counts a dangling link as present, so it is kept. If the status cannot be
  // read, the file counts as absent and a write is tried.
  if (fs::exists(fs::symlink_status(target, error))) return;
  // The mode is set only on a file this call wrote; an error from setting it is not reported.
  if (WriteEntry(archive, entry, target) && permissions) {
    fs::permissions(target, *permissions, fs::perm_options::replace, error);
  }
}

}  // namespace velarin::runtime
