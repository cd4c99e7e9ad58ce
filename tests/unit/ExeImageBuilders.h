/*
 * StandardElf and StandardPe give descriptions of well-formed images, which a test may alter
 * before BuildElf or BuildPe turns them into bytes through TFieldWriter. Both builders fill the
 * file with 0x5A, then zero and write only the header fields they know. Untouched areas therefore
 * keep a recognisable filler. PatternBytes, WriteFile, ReadFile and TTempDir supply repeatable
 * content and a scratch folder for round trips through disk.
 */
#pragma once
// Small executable images written byte by byte, for the payload container's tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/payload/ExeUtils.h"

namespace velarin::test {

// ELF section types: null, data stored in the file, and no file data (as for .bss).
inline constexpr std::uint32_t kShtNull = 0;
inline constexpr std::uint32_t kShtProgBits = 1;
inline constexpr std::uint32_t kShtNoBits = 8;

// One program header: where the segment starts in the file and how many bytes it covers there.
// BuildElf writes the memory size equal to it.
struct TElfSegment {
  std::uint64_t Offset;
  std::uint64_t FileSize;
};

struct TElfSection {
  std::uint32_t Type;
  std::uint64_t Offset;
  std::uint64_t Size;
  // Written into the section header's info word; zero unless a test sets it.
  std::uint32_t Info = 0;
};

// Header values are written as given, so a test can make them lie.
struct TElfDesc {
  bool Is64 = true;
  bool BigEndian = false;
  std::uint64_t PhOff = 0, PhEntSize = 0, PhNum = 0;
  std::uint64_t ShOff = 0, ShEntSize = 0, ShNum = 0;
  std::vector<TElfSegment> Segments;
  std::vector<TElfSection> Sections;
  // Length of the built buffer; any field placed past it is dropped.
  std::uint64_t FileSize = 0;
};

struct TPeSection {
  std::uint32_t PointerToRawData;
  std::uint32_t SizeOfRawData;
};

struct TPeDesc {
  // The PE header follows the 64-byte DOS header by default. The signature is built with length 4
  // so both NULs are kept.
  std::uint32_t Lfanew = 0x40;
  std::string Signature{"PE\0\0", 4};
  std::uint16_t NumberOfSections = 0;
  // 0xF0 is the size of the PE32+ optional header.
  std::uint16_t SizeOfOptionalHeader = 0xF0;
  std::vector<TPeSection> Sections;
  std::uint64_t FileSize = 0;
};

// Stores fields of `width` bytes; bytes past the end of the buffer are dropped, so a header may
// point anywhere.
class TFieldWriter {
public:
  // Keeps a reference, so the buffer must outlive the writer.
  TFieldWriter(TBytes& bytes, bool bigEndian) : FBytes(bytes), FBigEndian(bigEndian) {}

  // Byte i holds bits 8*i upward. For example, Put(4, 2, 0x1234) little-endian puts 0x34 at 4 and
  // 0x12 at 5; big-endian puts 0x34 at 5 and 0x12 at 4.
  void Put(std::uint64_t at, std::size_t width, std::uint64_t value) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint64_t index = FBigEndian ? at + width - 1 - i : at + i;
      if (index < FBytes.size()) FBytes[index] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
  void Zero(std::uint64_t at, std::uint64_t size) {
    // Stops at the buffer's end as well as at the end of the range.
    for (std::uint64_t i = at; i < at + size && i < FBytes.size(); ++i) FBytes[i] = 0;
  }

private:
  TBytes& FBytes;
  bool FBigEndian;
};

// Two segments, a null section, two data sections and a .bss between them, and the section
// table last: the image ends exactly at the end of the file.
inline TElfDesc StandardElf(bool is64, bool bigEndian) {
  // For 64-bit: program headers at 64, section table at 0x300 with 4 entries of 64 bytes, giving a
  // file size of 0x400 (0x3A0 for 32-bit). Segments cover [0, 0x200) and [0x200, 0x280). The .bss
  // claims 0x10000 bytes at 0x280 but holds none in the file.
  TElfDesc d;
  d.Is64 = is64;
  d.BigEndian = bigEndian;
  d.PhOff = is64 ? 64 : 52;
  d.PhEntSize = is64 ? 56 : 32;
  d.PhNum = 2;
  d.Segments = {{0, 0x200}, {0x200, 0x80}};
  d.Sections = {
      {kShtNull, 0, 0}, {kShtProgBits, 0x100, 0x100}, {kShtNoBits, 0x280, 0x10000}, {kShtProgBits, 0x280, 0x80}};
  d.ShOff = 0x300;
  d.ShEntSize = is64 ? 64 : 40;
  d.ShNum = d.Sections.size();
  d.FileSize = d.ShOff + d.ShNum * d.ShEntSize;
  return d;
}

inline TBytes BuildElf(const TElfDesc& d) {
  TBytes bytes(d.FileSize, 0x5A);
  TFieldWriter w(bytes, d.BigEndian);
  // Addresses and offsets are 8 bytes wide in ELF64 and 4 in ELF32.
  const std::size_t addr = d.Is64 ? 8 : 4;
  w.Zero(0, d.Is64 ? 64 : 52);
  w.Put(0, 1, 0x7F);
  w.Put(1, 1, 'E');
  w.Put(2, 1, 'L');
  w.Put(3, 1, 'F');
  // Class (2 = 64-bit), data encoding (2 = big-endian) and identification version 1.
  w.Put(4, 1, d.Is64 ? 2 : 1);
  w.Put(5, 1, d.BigEndian ? 2 : 1);
  w.Put(6, 1, 1);
  w.Put(16, 2, 2);                 // ET_EXEC
  w.Put(18, 2, d.Is64 ? 62 : 20);  // x86-64, PowerPC
  w.Put(20, 4, 1);
  w.Put(d.Is64 ? 32 : 28, addr, d.PhOff);
  w.Put(d.Is64 ? 40 : 32, addr, d.ShOff);
  // The header-size field always states the true size, whatever the description holds.
  w.Put(d.Is64 ? 52 : 40, 2, d.Is64 ? 64 : 52);
  w.Put(d.Is64 ? 54 : 42, 2, d.PhEntSize);
  w.Put(d.Is64 ? 56 : 44, 2, d.PhNum);
  w.Put(d.Is64 ? 58 : 46, 2, d.ShEntSize);
  w.Put(d.Is64 ? 60 : 48, 2, d.ShNum);
  // One program header is written per entry in Segments, at PhOff with stride PhEntSize, whatever
  // PhNum claims. A test can therefore make the count disagree with the table.
  for (std::size_t i = 0; i < d.Segments.size(); ++i) {
    const std::uint64_t at = d.PhOff + i * d.PhEntSize;
    w.Zero(at, d.PhEntSize);
    w.Put(at, 4, 1);  // PT_LOAD
    w.Put(at + (d.Is64 ? 8 : 4), addr, d.Segments[i].Offset);
    w.Put(at + (d.Is64 ? 32 : 16), addr, d.Segments[i].FileSize);
    w.Put(at + (d.Is64 ? 40 : 20), addr, d.Segments[i].FileSize);
  }
  // Section headers follow the same rule: Sections decides what is written, ShNum only what the
  // header claims.
  for (std::size_t i = 0; i < d.Sections.size(); ++i) {
    const std::uint64_t at = d.ShOff + i * d.ShEntSize;
    w.Zero(at, d.ShEntSize);
    w.Put(at + 4, 4, d.Sections[i].Type);
    w.Put(at + (d.Is64 ? 24 : 16), addr, d.Sections[i].Offset);
    w.Put(at + (d.Is64 ? 32 : 20), addr, d.Sections[i].Size);
    w.Put(at + (d.Is64 ? 44 : 28), 4, d.Sections[i].Info);
  }
  return bytes;
}

// Code and data with raw bytes, and an uninitialised section whose wild pointer must not count.
inline TPeDesc StandardPe() {
  TPeDesc d;
  // The third section has a pointer far past the file but no raw data.
  d.Sections = {{0x200, 0x200}, {0x400, 0x200}, {0x7FFFFFFF, 0}};
  d.NumberOfSections = static_cast<std::uint16_t>(d.Sections.size());
  // The file ends exactly where the second section's raw data ends: 0x400 + 0x200.
  d.FileSize = 0x600;
  return d;
}

inline TBytes BuildPe(const TPeDesc& d) {
  TBytes bytes(d.FileSize, 0x5A);
  TFieldWriter w(bytes, false);
  w.Zero(0, 0x40);
  w.Put(0, 1, 'M');
  w.Put(1, 1, 'Z');
  // Offset 0x3C of the DOS header holds where the PE signature starts.
  w.Put(0x3C, 4, d.Lfanew);
  for (std::size_t i = 0; i < d.Signature.size(); ++i) {
    w.Put(d.Lfanew + i, 1, static_cast<std::uint8_t>(d.Signature[i]));
  }
  // The COFF file header follows the 4-byte signature. It is computed in 64 bits so a large Lfanew
  // cannot wrap.
  const std::uint64_t fileHeader = std::uint64_t{d.Lfanew} + 4;
  w.Zero(fileHeader, 20 + d.SizeOfOptionalHeader);
  // Machine type x86-64.
  w.Put(fileHeader, 2, 0x8664);
  w.Put(fileHeader + 2, 2, d.NumberOfSections);
  w.Put(fileHeader + 16, 2, d.SizeOfOptionalHeader);
  // With the defaults, the table starts at 0x40 + 4 + 20 + 0xF0 = 0x148. Its 40-byte entries end
  // at 0x1C0, before the first section's data at 0x200.
  const std::uint64_t table = fileHeader + 20 + d.SizeOfOptionalHeader;
  for (std::size_t i = 0; i < d.Sections.size(); ++i) {
    const std::uint64_t at = table + i * 40;
    w.Zero(at, 40);
    // Within an entry, the raw data size sits at offset 16 and its file pointer at offset 20.
    w.Put(at + 16, 4, d.Sections[i].SizeOfRawData);
    w.Put(at + 20, 4, d.Sections[i].PointerToRawData);
  }
  return bytes;
}

inline TBytes PatternBytes(std::size_t size, std::uint32_t seed) {
  // std::mt19937 yields a sequence fixed by the standard, so a seed gives the same bytes
  // everywhere; each byte is the low byte of one draw.
  std::mt19937 random(seed);
  TBytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline TBytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempDir {
public:
  TTempDir() {
    // Two random_device draws in the name make a clash with another run unlikely.
    std::random_device seed;
    FPath =
        std::filesystem::temp_directory_path() / ("velarin-payload-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(FPath);
  }
  ~TTempDir() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
  }
  // Not copyable, so only one object ever removes the folder.
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
  std::filesystem::path FPath;
};

}  // namespace velarin::test
