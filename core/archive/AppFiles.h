#pragma once
// The application's files as the page host and the bridge read them, under the names of the
// archive's entries: "vlr.ini", "vlr-webviewjs", "<DirName>/...". A packaged program reads its
// archive; a program run from the project folder reads the folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velarin {

class IAppFiles {
public:
  virtual ~IAppFiles() = default;
  // A number that stands for the file while the program runs (names differing only in letter
  // case give the same one), or -1 when there is none.
  virtual std::int64_t FindFile(std::string_view name) const = 0;
  // The file's size, when it can be read whole; nothing for a missing or damaged file.
  virtual std::optional<std::uint64_t> EntrySize(std::string_view name) const = 0;
  // Appends the file's bytes to `stream`; true only when the whole file was read.
  virtual bool ExtractToStream(std::string_view name, std::string& stream) const = 0;
};

}  // namespace velarin
