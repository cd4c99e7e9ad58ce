/*
 * Checks that a style file gives back its name, version and style data, that every damaged file
 * fails the full read, and that the descriptive fields can still be read alone when the damage or
 * the size limit lies behind them. The test helpers StyleFile, StyleFields and StyleField build
 * each file, so every case controls exactly which bytes are present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StyleFakes.h"
#include "core/styles/StyleFile.h"

namespace velarin {
namespace {

using test::StyleField;
using test::StyleFields;
using test::StyleFile;

TEST(StyleFileTest, ReadsTheFieldsAndTheStyleDataBehindThem) {
  // The length 18 keeps the embedded NUL and the 0xFF byte; without it the string would stop at
  // the NUL, 9 characters in, and binary style data would go untested.
  const std::string styleData("window{}\n\0\xFF binary", 18);
  // The name mixes a two-byte UTF-8 character with one outside the Basic Multilingual Plane, which
  // UTF-16 holds as a surrogate pair, so both kinds of code unit are exercised.
  const std::string file = StyleFile(StyleFields(u"Caf\u00E9 \U0001D11E Dark", u"2.0") + styleData);

  const std::optional<TStyleFileInfo> info = ReadStyleFileInfo(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Name, "Caf\u00E9 \U0001D11E Dark");
  EXPECT_EQ(info->Version, "2.0");

  const std::optional<TStyleFileContent> content = ReadStyleFile(file);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->Info.Name, info->Name);
  EXPECT_EQ(content->Info.Version, "2.0");
  EXPECT_EQ(content->StyleData, styleData);
}

TEST(StyleFileTest, DamagedFilesReadAsNothing) {
  const std::string good = StyleFile(u"Good", "window{}");
  std::string badChecksum = good;
  // XOR with 0x55 changes every flipped byte, and the last byte belongs to the stream's trailing
  // checksum, so the fields still inflate but the whole file must not.
  badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x55);
  struct TCase {
    const char* Damage;
    std::string File;
    bool FieldsReadable;  // the descriptive fields lie before the damage
  };
  // FieldsReadable is true only where the damage sits after the fields: a stream cut 3 bytes short
  // of its end, or a wrong checksum.
  const std::vector<TCase> cases = {
      {"empty", "", false},
      {"signature only", std::string(kStyleFileSignature), false},
      {"wrong signature", "VCL_STYLE 1.0" + good.substr(13), false},
      {"not a zlib stream", std::string(kStyleFileSignature) + StyleFields(u"Raw"), false},
      {"stream cut inside the fields", good.substr(0, 20), false},
      {"stream cut after the fields", good.substr(0, good.size() - 3), true},
      {"checksum wrong", badChecksum, true},
      {"count past the end", StyleFile(StyleField(u"Short", 1000)), false},
      {"count of four billion", StyleFile(StyleField(u"Short", 0xFFFFFFFF)), false},
      {"ends inside a code unit", StyleFile(StyleField(u"Odd").substr(0, 9)), false},
      {"author fields missing", StyleFile(StyleField(u"Name") + StyleField(u"1.0")), false},
      {"no fields", StyleFile(""), false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadStyleFileInfo(c.File).has_value(), c.FieldsReadable) << c.Damage;
    EXPECT_FALSE(ReadStyleFile(c.File)) << c.Damage;
  }
}

TEST(StyleFileTest, ContentBeyondTheLimitIsRefusedWhileTheFieldsStayReadable) {
  const std::string file = StyleFile(StyleFields(u"Bomb") + std::string(kMaxStyleFileContent, ' '));
  // The compressed file is under a hundredth of the limit, so the content expands more than 100 to
  // 1; the fields must read without inflating it all, while the full read refuses it.
  ASSERT_LT(file.size(), kMaxStyleFileContent / 100);
  EXPECT_TRUE(ReadStyleFileInfo(file));
  EXPECT_FALSE(ReadStyleFile(file));
}

}  // namespace
}  // namespace velarin
