#pragma once
// The bytes of a text file written for the page: UTF-8 with a byte-order mark and CR LF line
// ends, the form other desktop programs read without guessing.

#include <cstddef>
#include <functional>
#include <string_view>

namespace velarin {

// The byte-order mark, then each line of `contents` followed by CR LF. Lines end at CR LF, a
// lone CR or a lone LF; a final line break does not start another line, and the text stops at
// its first NUL. Empty contents give the byte-order mark alone.
// The bytes are handed to `write` in pieces of about `chunkSize` bytes (long lines go as they
// lie in `contents`), so that a large text is never held twice.
void FormatTextFileBytes(std::string_view contents, std::size_t chunkSize,
                         const std::function<void(std::string_view)>& write);

}  // namespace velarin
