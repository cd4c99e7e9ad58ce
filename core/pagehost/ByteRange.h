#pragma once
// Which part of a resource of known size a request asks for through its Range header, as an
// HTTP server that supports single byte ranges answers it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velarin {

enum class TRangeKind {
  Whole,          // 200 with every byte: no Range header, or one the server ignores
  Part,           // 206 with the bytes First..Last and Content-Range "bytes First-Last/Size"
  Unsatisfiable,  // 416 with Content-Range "bytes */Size"
};

struct TByteRange {
  TRangeKind Kind = TRangeKind::Whole;
  std::uint64_t First = 0;  // both inclusive, only for Part
  std::uint64_t Last = 0;
};

// `range` is the Range header's value, nothing when the request has none; `hasIfRange` tells
// whether it also carries If-Range. A single "bytes" range is served; a header in another unit,
// a malformed one and a list of several ranges are ignored (the whole resource is sent), as is
// every range under If-Range, since these resources carry no validator it could match.
TByteRange SelectByteRange(std::optional<std::string_view> range, bool hasIfRange, std::uint64_t size);

}  // namespace velarin
