/*
 * Writes an encrypted ZIP archive in one pass. AddEntry emits a local header with zero checksum
 * and sizes, then the encrypted 12-byte header and the stored or Deflate-compressed data, then a
 * data descriptor with the real values, and records everything in FEntries. Finish writes the
 * central directory from FEntries and the end record pointing to it. FWritten tracks the bytes
 * written, so every offset comes from it, and every 32-bit field is checked before it is stored.
 */
#include "core/archive/ZipWriter.h"

#include "core/archive/PkwareCipher.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <memory>

namespace velarin {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;             // 2.0: Deflate, encryption, folders
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;  // Unix host, so modes are kept
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
constexpr std::size_t kEncryptionHeaderSize = 12;
constexpr std::size_t kChunk = std::size_t{64} * 1024;
// Unix mode 0100644 (a regular file, rw-r--r--) in the high 16 bits.
constexpr std::uint32_t kFileAttributes = 0100644u << 16;
constexpr std::uint32_t kFolderAttributes = (040755u << 16) | 0x10;  // Unix mode and DOS folder bit

// Collects little-endian fields: U32(0x04034b50) appends the bytes 50 4b 03 04.
class TBytesOut {
public:
  void U16(std::uint16_t v) {
    FBytes.push_back(static_cast<char>(v));
    FBytes.push_back(static_cast<char>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Text(std::string_view s) { FBytes.append(s); }
  const std::string& Bytes() const { return FBytes; }

private:
  std::string FBytes;
};

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

struct TDeflateEnd {
  void operator()(z_stream* stream) const {
    deflateEnd(stream);
    delete stream;
  }
};
using TDeflater = std::unique_ptr<z_stream, TDeflateEnd>;

TDeflater MakeDeflater() {
  auto stream = std::make_unique<z_stream>();
  // Raw Deflate (negative window bits): ZIP entries carry no zlib header. zlib's default level:
  // the best one makes text a few percent smaller at many times the packaging time.
  if (deflateInit2(stream.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw EZipWriteError("cannot start the Deflate compressor");
  }
  return TDeflater(stream.release());
}

// Throws rather than truncating a value past 0xFFFFFFFF, which a plain ZIP field cannot hold.
std::uint32_t Checked32(std::uint64_t value, const char* what) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw EZipWriteError(std::string(what) + " exceeds the 4 GiB limit of the ZIP format");
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

TZipWriter::TZipWriter(std::ostream& out, std::string_view password)
    : FOut(out), FPassword(password), FRandom(std::random_device{}()) {}

// FWritten counts only bytes the stream accepted; a failed write throws before counting.
void TZipWriter::Write(const void* bytes, std::size_t count) {
  FOut.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  if (!FOut) throw EZipWriteError("cannot write the archive");
  FWritten += count;
}

std::uint32_t TZipWriter::Offset() const { return Checked32(FWritten, "the archive"); }

void TZipWriter::AddFolder(std::string_view name, TDosDateTime modified) {
  AddEntry(name, nullptr, modified, TMethod::Stored, kFolderAttributes);
}

void TZipWriter::AddFile(std::string_view name, std::istream& data, TDosDateTime modified, TMethod method) {
  AddEntry(name, &data, modified, method, kFileAttributes);
}

void TZipWriter::AddEntry(std::string_view name, std::istream* data, TDosDateTime modified, TMethod method,
                          std::uint32_t externalAttributes) {
  if (FFinished) throw EZipWriteError("the archive is already finished");
  // The name length is a 16-bit header field, so 1 to 65,535 bytes fit.
  if (name.empty() || name.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw EZipWriteError("invalid entry name length: " + std::string(name.substr(0, 64)));
  }
  // The end record stores the entry count in 16 bits, so the check is made before adding one.
  if (FEntries.size() >= std::numeric_limits<std::uint16_t>::max()) {
    throw EZipWriteError("more than 65,535 entries do not fit the ZIP format");
  }

  TCentralEntry entry{std::string(name),
                      kFlagEncrypted | kFlagDataDescriptor,
                      static_cast<std::uint16_t>(method),
                      modified,
                      0,
                      0,
                      0,
                      externalAttributes,
                      Offset()};
  // Bit 11 is set only when some byte is 0x80 or above; plain ASCII names leave it clear.
  if (!IsAscii(name)) entry.Flags |= kFlagUtf8Name;

  TBytesOut local;
  local.U32(kLocalHeaderSignature);
  local.U16(kVersionNeeded);
  local.U16(entry.Flags);
  local.U16(entry.Method);
  local.U32(entry.Modified);
  local.U32(0);  // checksum and sizes follow the data
  local.U32(0);
  local.U32(0);
  local.U16(static_cast<std::uint16_t>(name.size()));
  local.U16(0);
  local.Text(name);
  Write(local.Bytes().data(), local.Bytes().size());

  // A fresh cipher per entry, so each entry's key stream starts again from the password.
  TPkwareCipher cipher(FPassword);
  std::array<std::uint8_t, kChunk> out;
  std::uint64_t compressed = 0;
  auto emit = [&](const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = cipher.Encrypt(bytes[i]);
    Write(out.data(), count);
    compressed += count;
  };

  // With a data descriptor the header's check byte is the high byte of the modification
  // time, since the checksum is not known yet when the header is written.
  std::array<std::uint8_t, kEncryptionHeaderSize> header;
  // Eleven random bytes, then the check byte; the 12 bytes pass through emit and count in the
  // compressed size, so an empty stored file has compressed size 12 and size 0.
  for (std::size_t i = 0; i + 1 < header.size(); ++i) header[i] = static_cast<std::uint8_t>(FRandom());
  header.back() = static_cast<std::uint8_t>(modified >> 8);
  emit(header.data(), header.size());

  uLong crc = crc32(0, Z_NULL, 0);
  std::uint64_t size = 0;
  if (data != nullptr) {
    TDeflater deflater = method == TMethod::Deflated ? MakeDeflater() : nullptr;
    std::array<std::uint8_t, kChunk> in;
    std::array<std::uint8_t, kChunk> packed;
    // Each pass fills up to one buffer; a full buffer means Deflate may hold more output, so it
    // loops until a pass leaves room, which with Z_FINISH also means the stream is complete.
    auto deflateChunk = [&](std::size_t count, int flush) {
      deflater->next_in = in.data();
      deflater->avail_in = static_cast<uInt>(count);
      do {
        deflater->next_out = packed.data();
        deflater->avail_out = static_cast<uInt>(packed.size());
        if (deflate(deflater.get(), flush) == Z_STREAM_ERROR) throw EZipWriteError("Deflate failed");
        emit(packed.data(), packed.size() - deflater->avail_out);
      } while (deflater->avail_out == 0);
    };
    // The last short chunk sets eof and fail but still returns its bytes; the next test of *data
    // ends the loop. Only bad() counts as a read failure.
    while (*data) {
      data->read(reinterpret_cast<char*>(in.data()), static_cast<std::streamsize>(in.size()));
      const auto count = static_cast<std::size_t>(data->gcount());
      if (count == 0) break;
      // The checksum and size cover the uncompressed bytes, read before they are compressed.
      crc = crc32(crc, in.data(), static_cast<uInt>(count));
      size += count;
      if (deflater) {
        deflateChunk(count, Z_NO_FLUSH);
      } else {
        emit(in.data(), count);
      }
    }
    if (data->bad()) throw EZipWriteError("cannot read the data of " + entry.Name);
    // A folder (no data) writes only the encryption header, leaving the checksum and size at zero.
    if (deflater) deflateChunk(0, Z_FINISH);
  }

  entry.Crc = static_cast<std::uint32_t>(crc);
  entry.CompressedSize = Checked32(compressed, entry.Name.c_str());
  entry.Size = Checked32(size, entry.Name.c_str());

  TBytesOut descriptor;
  descriptor.U32(kDataDescriptorSignature);
  descriptor.U32(entry.Crc);
  descriptor.U32(entry.CompressedSize);
  descriptor.U32(entry.Size);
  Write(descriptor.Bytes().data(), descriptor.Bytes().size());

  // The entry is recorded only after its descriptor is written, so a throw leaves it out of the
  // central directory.
  FEntries.push_back(std::move(entry));
}

void TZipWriter::Finish() {
  // A second Finish writes nothing more.
  if (FFinished) return;
  // The directory begins where the last entry's descriptor ended.
  const std::uint32_t directoryOffset = Offset();
  TBytesOut directory;
  for (const TCentralEntry& entry : FEntries) {
    directory.U32(kCentralHeaderSignature);
    directory.U16(kVersionMadeBy);
    directory.U16(kVersionNeeded);
    directory.U16(entry.Flags);
    directory.U16(entry.Method);
    directory.U32(entry.Modified);
    directory.U32(entry.Crc);
    directory.U32(entry.CompressedSize);
    directory.U32(entry.Size);
    directory.U16(static_cast<std::uint16_t>(entry.Name.size()));
    directory.U16(0);  // extra field
    directory.U16(0);  // comment
    directory.U16(0);  // disk
    directory.U16(0);  // internal attributes
    directory.U32(entry.ExternalAttributes);
    directory.U32(entry.LocalHeaderOffset);
    directory.Text(entry.Name);
  }
  Write(directory.Bytes().data(), directory.Bytes().size());

  TBytesOut end;
  end.U32(kEndOfCentralDirSignature);
  // Disk numbers, then the entry count for this disk and in total, which are equal in a
  // single-file archive.
  end.U16(0);
  end.U16(0);
  end.U16(static_cast<std::uint16_t>(FEntries.size()));
  end.U16(static_cast<std::uint16_t>(FEntries.size()));
  end.U32(Checked32(directory.Bytes().size(), "the central directory"));
  end.U32(directoryOffset);
  end.U16(0);
  Write(end.Bytes().data(), end.Bytes().size());
  FOut.flush();
  // FFinished is set only after the flush succeeds.
  if (!FOut) throw EZipWriteError("cannot write the archive");
  FFinished = true;
}

}  // namespace velarin
