// The settings file: any bytes in any of its encodings give settings whose reads never fail,
// whose texts are valid UTF-8, and whose integer, boolean and text reads of one key agree.

#include "core/settings/ProjectIni.h"
#include "core/text/Utf8.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using velarin::TProjectIni;
using velarin::TryParseIniInteger;

constexpr std::string_view kKeys[] = {"ID",
                                      "Name",
                                      "DirName",
                                      "IndexHtml",
                                      "Theme",
                                      "AllowInstances",
                                      "EdgeInstaller",
                                      "InstallFormColor",
                                      "InstallIndicatorColor",
                                      "InstallIndicatorType",
                                      "Password",
                                      "AllowDebug",
                                      "AllowZoom",
                                      "AllowContextMenu",
                                      "Top",
                                      "Left",
                                      "Width",
                                      "Height",
                                      "MaxWidth",
                                      "MaxHeight",
                                      "MinWidth",
                                      "MinHeight",
                                      "WindowPosition",
                                      "WindowStyle",
                                      "WindowBorder",
                                      "WindowState",
                                      "WindowOrder",
                                      "DynamicAppTitle"};

// Stands in for the locale's character set: every byte is the code point of the same value.
std::string DecodeLatin1(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) velarin::Utf8AppendCodePoint(text, static_cast<unsigned char>(c));
  return text;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void CheckKey(const TProjectIni& ini, std::string_view section, std::string_view key) {
  // A default no value can take tells a missing key from one that is present.
  const std::string missing = "\x01";
  const std::string text = ini.ReadString(section, key, missing);
  FUZZ_CHECK(velarin::Utf8Sanitize(text) == text);
  FUZZ_CHECK(ini.ReadString(AsciiUpper(section), AsciiUpper(key), missing) == text);

  std::int32_t number = 0;
  if (text != missing && TryParseIniInteger(text, number)) {
    FUZZ_CHECK(ini.ReadInteger(section, key, 17) == number);
    FUZZ_CHECK(ini.ReadBool(section, key, false) == (number != 0));
  } else {
    FUZZ_CHECK(ini.ReadInteger(section, key, 17) == 17);
    FUZZ_CHECK(ini.ReadInteger(section, key, -3) == -3);
    FUZZ_CHECK(ini.ReadBool(section, key, true) && !ini.ReadBool(section, key, false));
  }
}

// Every 32-bit number reads back from its decimal and each of its hexadecimal spellings.
void CheckIntegerSpellings(std::string_view bytes) {
  if (bytes.size() < 4) return;
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | static_cast<unsigned char>(bytes[i]);
  const auto number = static_cast<std::int32_t>(bits);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", bits);
  char upperHex[16];
  std::snprintf(upperHex, sizeof upperHex, "%X", bits);
  for (const std::string& spelling :
       {std::to_string(number), "0x" + std::string(hex), "0X" + std::string(upperHex), "$" + std::string(upperHex),
        "x" + std::string(hex), " +" + std::to_string(bits & 0x7FFFFFFF)}) {
    std::int32_t parsed = 0;
    FUZZ_CHECK(TryParseIniInteger(spelling, parsed));
    FUZZ_CHECK(parsed == (spelling.starts_with(" +") ? static_cast<std::int32_t>(bits & 0x7FFFFFFF) : number));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckIntegerSpellings(bytes);

  for (const bool ansiAsLatin1 : {false, true}) {
    const TProjectIni ini = TProjectIni::FromBytes(bytes, ansiAsLatin1 ? DecodeLatin1 : velarin::TTextDecoder());
    for (const std::string_view key : kKeys) CheckKey(ini, "App", key);

    // The first line's own section and key, so the fuzzer can reach names it invents.
    const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    const std::size_t equals = firstLine.find('=');
    CheckKey(ini, firstLine, firstLine.substr(0, equals));
  }

  std::int32_t ignored = 0;
  TryParseIniInteger(bytes, ignored);
  return 0;
}
