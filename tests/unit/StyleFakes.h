/*
 * Builds the exact bytes of a style file and provides a fake IStyleEngine for style tests. A file
 * is kStyleFileSignature followed by a zlib stream whose content is five descriptive fields, each
 * a 32-bit little-endian count and UTF-16LE text, then the raw style data. The fake hands out
 * whatever Resources holds and appends each applied style and each error message in call order, so
 * a test can inspect them afterwards.
 */
#pragma once
// Style files written byte by byte, and a style engine that records what it is asked to do.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/styles/StyleEngine.h"
#include "core/styles/StyleFile.h"

namespace velarin::test {

// One descriptive field: a count of UTF-16 code units, then the UTF-16LE text.
inline std::string StyleField(std::u16string_view text, std::uint32_t count) {
  // The count is written as four bytes, least significant first; it is taken apart from the text
  // so a test can give a count that does not match it.
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(count >> shift & 0xFF);
  for (const char16_t unit : text) {
    // Each UTF-16 unit is stored low byte first; a character outside the BMP takes two units.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}
inline std::string StyleField(std::u16string_view text) {
  // The usual case, where the count equals the number of UTF-16 units in the text.
  return StyleField(text, static_cast<std::uint32_t>(text.size()));
}

// The five descriptive fields.
inline std::string StyleFields(std::u16string_view name, std::u16string_view version = u"1.0") {
  // Name, version, a fixed third field and two empty fields, in the order the file stores them.
  return StyleField(name) + StyleField(version) + StyleField(u"Velarin") + StyleField(u"") + StyleField(u"");
}

inline std::string Deflate(std::string_view content) {
  // compressBound gives the largest size compress2 can produce, so the buffer is big enough;
  // compress2 writes the actual size back into size, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::string compressed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
            static_cast<uLong>(content.size()), Z_BEST_SPEED);
  compressed.resize(size);
  return compressed;
}

// A whole style file around the content of its stream.
inline std::string StyleFile(std::string_view content) { return std::string(kStyleFileSignature) + Deflate(content); }
// Puts the five fields for name, with version 1.0, before the style data and wraps the result into
// a whole file.
inline std::string StyleFile(std::u16string_view name, std::string_view styleData) {
  return StyleFile(StyleFields(name) + std::string(styleData));
}

class TFakeStyleEngine final : public IStyleEngine {
public:
  // Returns a copy of Resources, so a test fills it before the code under test asks.
  std::vector<TStyleResource> StyleResources() override { return Resources; }
  void ApplyStyle(const std::string& styleData) override { Applied.push_back(styleData); }
  // The system look is recorded as a marker string in Applied, so its place among applied styles
  // can be checked.
  void ApplySystemStyle() override { Applied.emplace_back("system look"); }
  void ShowError(const std::string& message) override { Errors.push_back(message); }

  std::vector<TStyleResource> Resources;
  std::vector<std::string> Applied;  // style data in the order applied; "system look" for the system's
  std::vector<std::string> Errors;
};

// The names of the system look and the 39 embedded styles, sorted as the page receives them.
inline const std::vector<std::string> kSortedStyleNames = {"Amakrits",
                                                           "Amethyst Kamri",
                                                           "Aqua Graphite",
                                                           "Aqua Light Slate",
                                                           "Auric",
                                                           "Carbon",
                                                           "Charcoal Dark Slate",
                                                           "Cobalt XEMedia",
                                                           "Cyan Dusk",
                                                           "Cyan Night",
                                                           "Emerald Light Slate",
                                                           "Glossy",
                                                           "Glow",
                                                           "Golden Graphite",
                                                           "Iceberg Classico",
                                                           "Lavender Classico",
                                                           "Light",
                                                           "Luna",
                                                           "Metropolis UI Black",
                                                           "Metropolis UI Blue",
                                                           "Metropolis UI Dark",
                                                           "Metropolis UI Green",
                                                           "Obsidian",
                                                           "Onyx Blue",
                                                           "Ruby Graphite",
                                                           "Sapphire Kamri",
                                                           "Silver",
                                                           "Sky",
                                                           "Slate Classico",
                                                           "Smokey Quartz Kamri",
                                                           "Tablet Dark",
                                                           "Tablet Light",
                                                           "Turquoise Gray",
                                                           "Windows",
                                                           "Windows10",
                                                           "Windows10 Blue",
                                                           "Windows10 Dark",
                                                           "Windows10 Green",
                                                           "Windows10 Purple",
                                                           "Windows10 SlateGray"};

}  // namespace velarin::test
