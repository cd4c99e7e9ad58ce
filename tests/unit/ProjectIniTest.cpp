/*
 * Checks TProjectIni, which parses a settings file into sections and keys that are looked up
 * regardless of letter case and answers string, integer and boolean reads with a default.
 * FromBytes picks the encoding from a byte-order mark and otherwise uses the decoder it is given.
 * Table cases cover line syntax, value types and encodings. Further tests cover empty sections, a
 * missing decoder, locale-dependent case folding, a large file and random bytes.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/settings/ProjectIni.h"
#include "core/text/Utf8.h"

namespace velarin {
namespace {

// Stands in for the locale's character set: every byte is the code point of that value.
std::string DecodeLatin1(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) Utf8AppendCodePoint(text, static_cast<unsigned char>(byte));
  return text;
}

// Puts the byte-order mark first, then each code unit in the chosen byte order; a character beyond
// U+FFFF is already two units in the u16string, so it becomes four bytes. Little-endian u"A" gives
// "\xFF\xFE\x41\x00".
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

using TReadValue = std::variant<std::string, std::int32_t, bool>;  // which read: by the type

struct TReadCase {
  std::string Description;
  std::string File;  // bytes of the settings file
  std::string Section;
  std::string Key;
  TReadValue Default;
  TReadValue Expected;
};

// Picks the read by the type Default holds; comparing with Expected then checks the type as well,
// since variants holding different alternatives are never equal.
TReadValue Read(const TProjectIni& ini, const TReadCase& test) {
  if (const auto* text = std::get_if<std::string>(&test.Default)) return ini.ReadString(test.Section, test.Key, *text);
  if (const auto* number = std::get_if<std::int32_t>(&test.Default))
    return ini.ReadInteger(test.Section, test.Key, *number);
  return ini.ReadBool(test.Section, test.Key, std::get<bool>(test.Default));
}

// Line rules the cases pin down: ";" starts a comment only at the start of a line; blanks and
// control bytes up to 0x1F are trimmed but 0x7F is kept; a key line without "=" hides the key,
// even after an earlier value; a repeated section, in any case, continues the earlier one; a "["
// without "]" starts a key.
TEST(ProjectIniTest, ReadsSettingsFiles) {
  using S = std::string;
  // A default that no case's file holds, so getting it back shows the colour was missing.
  const std::int32_t hotLight = static_cast<std::int32_t>(0xFF00001Au);
  // Value rules: a comment after a number makes it no integer; booleans read numbers only, 0 as
  // false and any other integer as true, while words keep the default; colours take "$" or "0x"
  // hex; an empty value is an empty string but no integer.
  const std::vector<TReadCase> cases = {
      {"comment after a value belongs to it", "[App]\nWidth=1024 ;comment", "App", "Width", 800, 800},
      {"comment after a text value is kept", "[App]\nName=Demo ;x", "App", "Name", S(""), S("Demo ;x")},
      {"blanks around = are dropped", "[App]\nWidth = 1024", "App", "Width", 800, 1024},
      {"tabs around = are dropped", "[App]\nName\t=\t Demo", "App", "Name", S(""), S("Demo")},
      {"trailing blanks of a line are dropped", "[App]\nWidth=7 \t", "App", "Width", 800, 7},
      {"control characters trimmed from lines", "\x01[App]\x02\n\x1FName=Demo\x7F\x05", "App", "Name", S(""),
       S("Demo\x7F")},
      {"lower-case key and section", "[app]\nname=Demo", "App", "Name", S(""), S("Demo")},
      {"section name trimmed inside brackets", "[ App\t]\nName=Demo", "App", "Name", S(""), S("Demo")},
      {"word false keeps the default true", "[App]\nEdgeInstaller=false", "App", "EdgeInstaller", true, true},
      {"word yes keeps the default false", "[App]\nAllowDebug=yes", "App", "AllowDebug", false, false},
      {"0 reads false", "[App]\nEdgeInstaller=0", "App", "EdgeInstaller", true, false},
      {"-1 reads true", "[App]\nAllowDebug=-1", "App", "AllowDebug", false, true},
      {"7 reads true", "[App]\nAllowDebug=7", "App", "AllowDebug", false, true},
      {"colour with $", "[App]\nInstallFormColor=$FF0000", "App", "InstallFormColor", hotLight, 0x00FF0000},
      {"colour with 0x", "[App]\nInstallFormColor=0xFF0000", "App", "InstallFormColor", hotLight, 0x00FF0000},
      {"missing colour gives the default", "[App]\n", "App", "InstallFormColor", hotLight, hotLight},
      {"empty value is returned unchanged", "[App]\nID=\nName=Demo", "App", "ID", S("fallback"), S("")},
      {"empty value is no integer", "[App]\nWidth=", "App", "Width", 800, 800},
      {"key without = gives the default", "[App]\nID\nName=Demo", "App", "ID", S("fallback"), S("fallback")},
      {"keys before the first section are not found", "Name=Early\n[App]\nID=1", "App", "Name", S(""), S("")},
      {"missing section gives the default", "[Other]\nName=Demo", "App", "Name", S("none"), S("none")},
      {"empty file", "", "App", "Name", S("none"), S("none")},
      {"CR-only line ends", "[App]\rName=A\rID=B\r", "App", "ID", S(""), S("B")},
      {"mixed line ends", "[App]\r\nName=A\nID=B\rDirName=C\r\n\r\nIndexHtml=D", "App", "DirName", S(""), S("C")},
      {"blank lines between mixed ends", "[App]\r\n\r\n\n\rIndexHtml=D", "App", "IndexHtml", S(""), S("D")},
      {"comment lines are ignored", "[App]\n;Name=Hidden\n  ; Name=Hidden too", "App", "Name", S("none"), S("none")},
      {"further = and quotes belong to the value", "[App]\nPassword=\"a=b\" = c", "App", "Password", S(""),
       S("\"a=b\" = c")},
      {"duplicate keys: the last one wins", "[App]\nName=First\nname=Second", "App", "Name", S(""), S("Second")},
      {"duplicate key ending without value", "[App]\nName=First\nName", "App", "Name", S("none"), S("none")},
      {"repeated section continues the earlier one", "[App]\nName=A\n[Other]\nID=B\n[APP]\nID=C", "App", "ID", S(""),
       S("C")},
      {"repeated section keeps earlier keys", "[App]\nName=A\n[Other]\nName=B\n[app]\nID=C", "App", "Name", S(""),
       S("A")},
      {"other section stays apart", "[App]\nName=A\n[Other]\nName=B\n[app]\nID=C", "Other", "Name", S(""), S("B")},
      {"half bracket is no section header", "[App]\n[Name=A", "App", "[Name", S(""), S("A")},
      {"UTF-8 with mark",
       "\xEF\xBB\xBF[App]\nName=Gr\xC3\xBC\xC3\x9F"
       "e",
       "App", "Name", S(""),
       S("Gr\xC3\xBC\xC3\x9F"
         "e")},
      {"UTF-8 without mark goes through the locale decoder",
       "[App]\nName=Gr\xC3\xBC\xC3\x9F"
       "e",
       "App", "Name", S(""),
       S("Gr\xC3\x83\xC2\xBC\xC3\x83\xC2\x9F"
         "e")},
      {"invalid UTF-8 after a mark is replaced",
       "\xEF\xBB\xBF[App]\nName=a\xFF"
       "b\xC3",
       "App", "Name", S(""),
       S("a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD")},
      {"UTF-16 LE with mark", Utf16Bytes(u"[App]\r\nName=Grüße €\U0001F600\r\n", false), "App", "Name", S(""),
       S("Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC\xF0\x9F\x98\x80")},
      {"UTF-16 BE with mark", Utf16Bytes(u"[app]\rNAME = Grüße\r", true), "App", "Name", S(""),
       S("Gr\xC3\xBC\xC3\x9F"
         "e")},
      {"UTF-16 unpaired surrogate is replaced",
       Utf16Bytes(u"[App]\nName=a\xD800"
                  u"b",
                  false),
       "App", "Name", S(""),
       S("a\xEF\xBF\xBD"
         "b")},
      {"mark alone", "\xFF\xFE", "App", "Name", S("none"), S("none")},
  };
  for (const TReadCase& test : cases) {
    SCOPED_TRACE(test.Description);
    // A UTF-8 or UTF-16 mark decides the encoding, and bad sequences become the replacement
    // character; without a mark the bytes go through DecodeLatin1, so UTF-8 text comes out encoded
    // twice.
    const TProjectIni ini = TProjectIni::FromBytes(test.File, DecodeLatin1);
    EXPECT_EQ(Read(ini, test), test.Expected);
  }
}

// A "[ app ]" line with no keys under it still makes a section, trimmed and matched in any case;
// lines before the first header belong to no section, and "" is not one.
TEST(ProjectIniTest, ASectionExistsByItsLineEvenWhenEmpty) {
  const TProjectIni ini = TProjectIni::FromText("ID=id\n[Main]\nName=n\n[ app ]\n");
  EXPECT_TRUE(ini.HasSection("APP"));
  EXPECT_TRUE(ini.HasSection("main"));
  EXPECT_FALSE(ini.HasSection("Window"));
  EXPECT_FALSE(ini.HasSection(""));  // keys before the first section belong to none
}

// With an empty decoder, unmarked bytes are taken as UTF-8 and the stray byte is replaced.
TEST(ProjectIniTest, UnmarkedBytesWithoutDecoderAreTakenAsUtf8) {
  const TProjectIni ini = TProjectIni::FromBytes("[App]\nName=Gr\xC3\xBC\xFF", TTextDecoder());
  EXPECT_EQ(ini.ReadString("App", "Name", ""), "Gr\xC3\xBC\xEF\xBF\xBD");
}

// Restores the character-type locale a test changed.
class TCtypeLocaleGuard {
public:
  // Copies the name at once, since the pointer setlocale returns may be overwritten by its next
  // call.
  TCtypeLocaleGuard() : FSaved(std::setlocale(LC_CTYPE, nullptr)) {}
  // Puts the saved locale back even when the test fails or skips.
  ~TCtypeLocaleGuard() { std::setlocale(LC_CTYPE, FSaved.c_str()); }
  TCtypeLocaleGuard(const TCtypeLocaleGuard&) = delete;
  TCtypeLocaleGuard& operator=(const TCtypeLocaleGuard&) = delete;

private:
  std::string FSaved;
};

// Case folding follows LC_CTYPE: in the "C" locale the non-ASCII letters are not folded, so the
// key is not found and the default 0 comes back; in C.UTF-8 they fold and the value 1 is found.
TEST(ProjectIniTest, FoldsNonAsciiLettersByTheLocale) {
  TCtypeLocaleGuard guard;
  const std::string file =
      "[\xC3\x84pfel]\n\xC3\x9C"
      "BER=1";  // [Äpfel] ÜBER=1
  const std::string section = "\xC3\xA4pfel", key =
                                                  "\xC3\xBC"
                                                  "ber";  // äpfel, über

  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(TProjectIni::FromText(file).ReadInteger(section, key, 0), 0);

  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_EQ(TProjectIni::FromText(file).ReadInteger(section, key, 0), 1);
}

// The file passes 1 MiB; the reads check the first, a middle and the last section, one past the
// last, the continued [s0] and the section after the many.
TEST(ProjectIniTest, ReadsAFileOfAHundredThousandSections) {
  std::string file;
  for (int i = 0; i < 100000; ++i) file += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
  file += "[App]\nName=Many\n[s0]\nLater=1\n";  // a name seen before continues its section
  ASSERT_GE(file.size(), std::size_t{1} << 20);
  const TProjectIni ini = TProjectIni::FromText(file);
  EXPECT_EQ(ini.ReadInteger("S0", "K", -1), 0);
  EXPECT_EQ(ini.ReadInteger("S0", "Later", -1), 1);
  EXPECT_EQ(ini.ReadInteger("s54321", "k", -1), 54321);
  EXPECT_EQ(ini.ReadInteger("S99999", "K", -1), 99999);
  EXPECT_EQ(ini.ReadInteger("S100000", "K", -1), -1);
  EXPECT_EQ(ini.ReadString("App", "Name", ""), "Many");
}

TEST(ProjectIniTest, NeverFailsOnRandomBytes) {
  // Bytes the parser and the decoders react to, mixed with arbitrary ones.
  const std::string alphabet =
      "[]=;$x0-\r\n \t\xEF\xBB\xBF\xFF\xFE\xD8\xDC\xC3"
      "AppNameWidth";
  // A fixed seed makes every round repeatable, so the round number in a failure is enough to find
  // the input again.
  std::mt19937 random(20240611);
  // pick runs up to twice the alphabet size, so about half of the bytes are random, each the low
  // byte of a generator output.
  std::uniform_int_distribution<int> length(0, 160), pick(0, static_cast<int>(alphabet.size()) * 2);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int i = length(random); i > 0; --i) {
      const int choice = pick(random);
      bytes += choice < static_cast<int>(alphabet.size()) ? alphabet[choice] : static_cast<char>(random());
    }
    const TProjectIni ini = TProjectIni::FromBytes(bytes, DecodeLatin1);
    // The keys include the empty one and "[App", which only a line with a half bracket can make.
    for (const char* key : {"Name", "Width", "", "[App"}) {
      const std::string value = ini.ReadString("App", key, "default");
      // Every string read must already be valid UTF-8 whatever the input; the integer and boolean
      // reads only have to return.
      ASSERT_EQ(Utf8Sanitize(value), value) << "round " << round;
      ini.ReadInteger("App", key, 0);
      ini.ReadBool("App", key, true);
    }
  }
}

}  // namespace
}  // namespace velarin
