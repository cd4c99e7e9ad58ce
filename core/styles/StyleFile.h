#pragma once
// The style file: the ASCII signature "VCL_STYLE 2.0", then one zlib stream holding the
// descriptive fields (display name, version, author, author e-mail, author URL; each a 32-bit
// little-endian count of UTF-16 code units followed by the UTF-16LE text) and, after them, the
// style data that only the style engine reads.
//
// A damaged file (wrong signature, broken or truncated stream, a count past the end) reads as
// nothing. Memory grows only with what the stream really inflates to, never with a count it
// claims, and never beyond kMaxStyleFileContent.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velarin {

inline constexpr std::string_view kStyleFileSignature = "VCL_STYLE 2.0";
// Far above any real style; a stream inflating to more is taken for damage.
inline constexpr std::size_t kMaxStyleFileContent = std::size_t{64} * 1024 * 1024;

struct TStyleFileInfo {
  std::string Name;  // UTF-8, as written in the file
  std::string Version;
};

struct TStyleFileContent {
  TStyleFileInfo Info;
  std::string StyleData;
};

// Inflates only as far as the descriptive fields reach.
std::optional<TStyleFileInfo> ReadStyleFileInfo(std::string_view file);
// Inflates the whole stream and checks it to its end.
std::optional<TStyleFileContent> ReadStyleFile(std::string_view file);

}  // namespace velarin
