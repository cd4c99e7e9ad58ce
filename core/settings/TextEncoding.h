#pragma once
// Byte-order marks of text files and the UTF-16 forms they announce.

#include <cstddef>
#include <string>
#include <string_view>

namespace velarin {

enum class TTextEncoding { Unmarked, Utf8, Utf16LE, Utf16BE };

struct TByteOrderMark {
  TTextEncoding Encoding = TTextEncoding::Unmarked;
  std::size_t Length = 0;  // bytes taken by the mark
};

// Checks UTF-8 (EF BB BF), then UTF-16 LE (FF FE), then UTF-16 BE (FE FF).
TByteOrderMark DetectByteOrderMark(std::string_view bytes);

// Decodes UTF-16 bytes into UTF-8; an unpaired surrogate and a lone last byte become U+FFFD.
std::string DecodeUtf16Bytes(std::string_view bytes, bool bigEndian);

}  // namespace velarin
