#pragma once
// The application's settings, read from the INI text of the archive entry "vlr.ini".
// Reads never fail: a missing or malformed value gives the read's default.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velarin {

// Decodes text in the locale's character set into UTF-8 (used for files without a
// byte-order mark).
using TTextDecoder = std::function<std::string(std::string_view bytes)>;

class TProjectIni {
public:
  TProjectIni() = default;

  // Detects the encoding by byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE); without one the
  // bytes go through decodeAnsi (taken as UTF-8 when decodeAnsi is empty).
  static TProjectIni FromBytes(std::string_view bytes, const TTextDecoder& decodeAnsi);
  // Parses UTF-8 text; invalid sequences become U+FFFD.
  static TProjectIni FromText(std::string_view text);

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // True when the file has a "[section]" line, even with nothing under it.
  bool HasSection(std::string_view section) const;

private:
  // Section names and keys are stored case-folded, ready for comparison.
  struct TEntry {
    std::string Key;
    std::string Value;
    bool HasValue = false;
  };
  using TSection = std::vector<TEntry>;  // in file order
  const TEntry* FindEntry(std::string_view section, std::string_view key) const;

  std::vector<TSection> FSections;  // in the order of first appearance
  // Folded section name -> index in FSections: a file with many sections still reads in
  // linear time.
  std::unordered_map<std::string, std::size_t> FSectionIndex;
};

// The integer rule of the settings file: decimal or hexadecimal ("$", "x", "0x" forms),
// optional sign, 32 bits, the whole value consumed. False when the value is not a number.
bool TryParseIniInteger(std::string_view value, std::int32_t& result);

}  // namespace velarin
