/*
 * Table tests for three bridge text formats. Zoom factors are written in shortest general form and
 * parsed strictly. Text files are written with a byte-order mark and CRLF line ends, and a Base64
 * decoder follows one fixed rule for padding and stray characters. Both chunked writers must give
 * the same bytes at any piece size.
 */
#include "core/bridge/TextFileFormat.h"
#include "core/bridge/ZoomText.h"
#include "core/text/Base64Decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velarin {
namespace {

// Up to 15 significant digits: 0.1 + 0.2 rounds to 0.3 and 1/3 shows fifteen 3s. Very small values
// switch to exponent form, and the separator may be longer than one byte.
TEST(BridgeFormats, ZoomFactorIsShortestGeneralFormWithTheGivenSeparator) {
  const struct {
    double Value;
    const char* Separator;
    const char* Expected;
  } cases[] = {
      {1.0, ".", "1"},
      {1.5, ".", "1.5"},
      {1.25, ",", "1,25"},
      {0.1 + 0.2, ".", "0.3"},
      {1.0 / 3, ",", "0,333333333333333"},
      {0.00001, ".", "1e-05"},
      {250, ",", "250"},
      {1.25, "\u066B", "1\u066B25"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatZoomFactor(c.Value, c.Separator), c.Expected) << c.Value;
}

TEST(BridgeFormats, ZoomFactorIsParsedWithAPointOnlyAndWholly) {
  // Surrounding spaces, one sign, an exponent and a leading point are all accepted.
  const std::pair<const char*, double> valid[] = {
      {"1.5", 1.5}, {"2", 2}, {" 0.75 ", 0.75}, {"+1.5", 1.5}, {"-1", -1}, {"1e1", 10}, {".5", 0.5},
  };
  for (const auto& [text, expected] : valid) {
    double value = 0;
    EXPECT_TRUE(TryParseZoomFactor(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // Refused: a comma, trailing text, infinities, NaN, hex, a second sign, an inner space, and an
  // exponent out of range.
  for (const char* text :
       {"", "  ", "1,5", "abc", "1.5x", "inf", "-inf", "nan", "+-1", "++1", "0x10", "1 5", "1e999"}) {
    // 7 is a marker: a failed parse must leave the output untouched.
    double value = 7;
    EXPECT_FALSE(TryParseZoomFactor(text, value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
}

TEST(BridgeFormats, TextFileHasBomAndCrLfAfterEveryLine) {
  // Every line, the last one included, ends in CRLF whether it came with LF, CR or CRLF. An empty
  // text gives only the mark, and the text ends at its first NUL, so "ab\0cd\ne" gives just ab.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\rc\n", "a\r\nb\r\nc\r\n"},
      {"\n", "\r\n"},
      {"a\n\n", "a\r\n\r\n"},
      {"a\n\r\nb", "a\r\n\r\nb\r\n"},
      {"\r\r\n", "\r\n\r\n"},
      {std::string("ab\0cd\ne", 7), "ab\r\n"},
      {std::string("\0x", 2), ""},
  };
  // The whole text in one piece, as a short file is written.
  const auto whole = [](std::string_view contents) {
    std::string bytes;
    FormatTextFileBytes(contents, std::size_t{64} * 1024, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
  };
  for (const auto& [contents, lines] : cases) {
    EXPECT_EQ(whole(contents), "\xEF\xBB\xBF" + lines) << testing::PrintToString(contents);
    // Written in pieces, small ones above all, the bytes are the same: no line end is split or
    // doubled where a piece ends.
    for (const std::size_t chunkSize : {1, 2, 3, 5}) {
      std::string pieces;
      FormatTextFileBytes(contents, chunkSize, [&pieces](std::string_view piece) {
        // The sink is never handed an empty piece.
        EXPECT_FALSE(piece.empty());
        pieces.append(piece);
      });
      EXPECT_EQ(pieces, "\xEF\xBB\xBF" + lines) << testing::PrintToString(contents) << " in pieces of " << chunkSize;
    }
  }
}

std::string Decode(std::string_view text, std::size_t chunkSize = 1024) {
  std::string out;
  Base64Decode(text, chunkSize, [&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

TEST(BridgeFormats, Base64FollowsTheFixedRule) {
  // A trailing "=" drops one byte of its group and "==" drops two, so "====" gives 3 - 2 = 1 zero
  // byte and "aGVsbA==" gives 6 - 2 = 4 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"aGk=", "hi"},
      {"aGk", ""},  // a short final group is ignored
      {"", ""},
      {"aGVsbG8=", "hello"},
      {"aGVsbG8h", "hello!"},
      {"aGVsbA==", "hell"},
      {"aGVsbA==aGk", "hell"},                 // "==" ends the last full group
      {"aGk=aGk=", std::string("hi\0hi", 5)},  // "=" elsewhere decodes as zero bits
      {"+/+/", "\xFB\xFF\xBF"},
      {"aG\nk", "\x68\x60\x24"},  // not skipped: counts as "A"
      {"====", std::string(1, '\0')},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(Decode(text), bytes) << text;
}

TEST(BridgeFormats, Base64ChunksJoinToTheWholeAndNeverExceedTheChunkSize) {
  const std::string text = "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4=";
  const std::string whole = "The quick brown fox jumps over the lazy dog.";
  for (std::size_t chunkSize : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{45}, std::size_t{4096}}) {
    std::vector<std::size_t> sizes;
    std::string out;
    Base64Decode(text, chunkSize, [&](std::string_view bytes) {
      sizes.push_back(bytes.size());
      out.append(bytes);
    });
    EXPECT_EQ(out, whole) << chunkSize;
    // No sink call is larger than the chunk size, except that with chunks under 3, one decoded
    // group of 3 bytes may arrive at once.
    for (std::size_t size : sizes) EXPECT_LE(size, std::max<std::size_t>(chunkSize, 3)) << chunkSize;
  }
}

}  // namespace
}  // namespace velarin
