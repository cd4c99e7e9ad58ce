#pragma once
// Application archives built in memory, as the packaging tool writes them, for the tests and the
// fuzzers' seed corpus.

#include "core/PlatformNames.h"
#include "core/archive/ZipWriter.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

inline constexpr TDosDateTime kFixtureTime = (46u << 25) | (6u << 21) | (15u << 16) | (12u << 11);  // 2026-06-15 12:00

struct TArchiveEntry {
  std::string Name;  // ending with "/": a folder
  std::string Data;
  TZipWriter::TMethod Method = TZipWriter::TMethod::Stored;
};

inline std::string BuildArchive(const std::vector<TArchiveEntry>& entries,
                                std::string_view password = kArchivePassword) {
  std::ostringstream out;
  TZipWriter writer(out, password);
  for (const TArchiveEntry& entry : entries) {
    if (entry.Name.ends_with('/')) {
      writer.AddFolder(entry.Name, kFixtureTime);
    } else {
      std::istringstream data(entry.Data);
      writer.AddFile(entry.Name, data, kFixtureTime, entry.Method);
    }
  }
  writer.Finish();
  return out.str();
}

}  // namespace velarin
