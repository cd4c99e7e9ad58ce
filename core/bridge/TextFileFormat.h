#pragma once
// The bytes of a text file written for the page: UTF-8 with a byte-order mark and CR LF line
// ends, the form other desktop programs read without guessing.

#include <string>
#include <string_view>

namespace velarin {

// The byte-order mark, then each line of `contents` followed by CR LF. Lines end at CR LF, a
// lone CR or a lone LF; a final line break does not start another line, and the text stops at
// its first NUL. Empty contents give the byte-order mark alone.
std::string FormatTextFileBytes(std::string_view contents);

}  // namespace velarin
