// Writes the binary seed inputs of the fuzz targets into corpus/: executables with and without
// an archive behind them, archives as the packaging tool writes them, style files and settings
// files in UTF-16. The text seeds beside them are written by hand.
//
//   build-fuzz/bin/velarin-fuzz-corpus fuzz/corpus

#include "core/PlatformNames.h"
#include "core/archive/ZipWriter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/unit/ExeImageBuilders.h"
#include "tests/unit/StyleFakes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velarin;

// Parent folders are created first, so seeds can go into subfolders of a fresh corpus folder.
// Truncating means a rerun overwrites each seed.
void Write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Text(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each UTF-16 unit is written after a byte order mark, in the chosen order. For example, 'A'
// (0x0041) becomes 41 00 little-endian and 00 41 big-endian. Surrogate pairs pass through as two
// separate units.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    // Exits with 2 when the corpus folder argument is missing or extra arguments are given.
    return 2;
  }
  const fs::path corpus = argv[1];
  using enum TZipWriter::TMethod;

  // One archive mixes a folder entry, stored and deflated files, an upper-case extension, a
  // non-ASCII name, and the settings and web view script entries beside the app folder.
  const std::string app =
      BuildArchive({{"app/", ""},
                    {"app/index.html", "<html><body><p>Hello</p></body></html>\n", Deflated},
                    {"app/Logo.PNG", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
                    {"app/caf\xC3\xA9.txt", "caf\xC3\xA9", Deflated},
                    {std::string(kSettingsEntry), "[App]\nID=com.example.fuzz\nName=Fuzz\nDirName=app\n"},
                    {std::string(kWebViewScriptEntry), ""}});
  Write(corpus / "archive/app.zip", app);
  // These two entries differ only in letter case, for lookups that fold case.
  Write(corpus / "archive/letter-case.zip", BuildArchive({{"App/A.txt", "upper", Deflated}, {"app/a.txt", "lower"}}));
  Write(corpus / "archive/other-password.zip",
        BuildArchive({{"app/index.html", "locked", Deflated}}, "not the password"));

  // The same small archive sits behind three executable layouts, and one image has nothing
  // appended. The payload target therefore sees both a present and an absent payload.
  const std::string small = BuildArchive({{"vlr.ini", "[App]\nDirName=app\n"}, {"app/index.html", "<p>", Deflated}});
  Write(corpus / "payload/elf64.bin", Text(test::BuildElf(test::StandardElf(true, false))) + small);
  Write(corpus / "payload/elf32-big-endian.bin", Text(test::BuildElf(test::StandardElf(false, true))) + small);
  Write(corpus / "payload/pe.bin", Text(test::BuildPe(test::StandardPe())) + small);
  Write(corpus / "payload/elf64-bare.bin", Text(test::BuildElf(test::StandardElf(true, false))));

  // The same fields go out twice: wrapped as a whole style file and raw. These match the two forms
  // the style target tries for each input.
  const std::string fields = test::StyleFields(u"Fuzz Slate", u"2.1") + "window { background: #223; }";
  Write(corpus / "style_file/style.vsf", test::StyleFile(fields));
  Write(corpus / "style_file/fields.bin", fields);
  Write(corpus / "style_file/count-past-end.bin", test::StyleField(u"Name", 0x7FFFFFFF));

  // This text holds characters outside ASCII and CRLF line ends, written in both byte orders.
  const std::u16string ini = u"[App]\r\nID=com.example.fuzz\r\nName=Caf\u00E9 \u20AC\r\nWidth=1024\r\n";
  Write(corpus / "settings/utf16le.ini", Utf16(ini, false));
  Write(corpus / "settings/utf16be.ini", Utf16(ini, true));
  return 0;
}
