/*
 * Checks byte-order-mark detection and the decoding of UTF-16 bytes into UTF-8 with table-driven
 * cases, each traced by its input bytes on failure. Detection returns an encoding together with
 * the mark's length, so a caller can skip exactly that many bytes. Decoding is run on every input
 * in both byte orders, with the flag selecting big-endian.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/settings/TextEncoding.h"

namespace velarin {
namespace {

// The UTF-8 form of U+FFFD, expected wherever a unit cannot be decoded.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextEncodingTest, DetectsByteOrderMarksInOrder) {
  struct TCase {
    std::string Bytes;
    TTextEncoding Encoding;
    std::size_t Length;
  };
  // A cut-off mark such as "\xEF\xBB" counts as unmarked with length 0. "\xFF\xFE\0\0" is still
  // reported as a two-byte UTF-16LE mark, so detection never reads it as a four-byte mark.
  const std::vector<TCase> cases = {
      {"\xEF\xBB\xBF[App]", TTextEncoding::Utf8, 3},
      {std::string("\xFF\xFE[\0", 4), TTextEncoding::Utf16LE, 2},
      {std::string("\xFF\xFE\0\0", 4), TTextEncoding::Utf16LE, 2},
      {std::string("\xFE\xFF\0[", 4), TTextEncoding::Utf16BE, 2},
      {"\xEF\xBB", TTextEncoding::Unmarked, 0},
      {"\xFF", TTextEncoding::Unmarked, 0},
      {"[App]", TTextEncoding::Unmarked, 0},
      {"", TTextEncoding::Unmarked, 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.Bytes));
    const TByteOrderMark mark = DetectByteOrderMark(test.Bytes);
    EXPECT_EQ(mark.Encoding, test.Encoding);
    EXPECT_EQ(mark.Length, test.Length);
  }
}

TEST(TextEncodingTest, DecodesUtf16InBothByteOrders) {
  struct TCase {
    std::string LittleEndian;  // the big-endian input is the same with each pair swapped
    std::string Expected;
  };
  // Each unpaired surrogate and each odd last byte becomes one replacement character. A lead unit
  // just before a valid pair replaces only itself, and the pair still decodes.
  const std::vector<TCase> cases = {
      {std::string("A\0\xE4\0\xAC\x20", 6), "A\xC3\xA4\xE2\x82\xAC"},
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // surrogate pair
      {std::string("\x00\xD8"
                   "A\0",
                   4),
       kReplacement + "A"},  // lead without trail
      {std::string("\x00\xDC"
                   "A\0",
                   4),
       kReplacement + "A"},        // trail without lead
      {"\x3D\xD8", kReplacement},  // lead at the end
      {std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), kReplacement + "\xF0\x9F\x98\x80"},
      {std::string("A\0B", 3), "A" + kReplacement},  // odd last byte
      {"", ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.LittleEndian));
    std::string bigEndian = test.LittleEndian;
    // The loop stops before an odd final byte so that byte stays last in both orders, e.g. "A\0B"
    // becomes "\0AB".
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
    EXPECT_EQ(DecodeUtf16Bytes(test.LittleEndian, false), test.Expected);
    EXPECT_EQ(DecodeUtf16Bytes(bigEndian, true), test.Expected);
  }
}

}  // namespace
}  // namespace velarin
