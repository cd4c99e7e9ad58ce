// The loopback media server's reading of a request: the byte range a Range header selects lies
// inside the file, and a request path names a file only behind the exact token, as the address
// that follows it.
//
// The input is three lines: the file's size in decimal, the Range header, the request path.

#include "core/pagehost/ByteRange.h"
#include "core/pagehost/MediaAddress.h"
#include "fuzz/FuzzCheck.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace velarin;

constexpr std::string_view kToken = "5e1f0c";

std::string_view NextLine(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

void CheckRange(std::optional<std::string_view> header, std::uint64_t size) {
  const TByteRange range = SelectByteRange(header, false, size);
  switch (range.Kind) {
    case TRangeKind::Part:
      FUZZ_CHECK(range.First <= range.Last);
      FUZZ_CHECK(range.Last < size);
      break;
    case TRangeKind::Unsatisfiable:
      FUZZ_CHECK(header && size > 0);
      break;
    case TRangeKind::Whole:
      break;
  }
  // Under If-Range, and without a header, the whole file is sent.
  FUZZ_CHECK(SelectByteRange(header, true, size).Kind == TRangeKind::Whole);
  FUZZ_CHECK(SelectByteRange(std::nullopt, false, size).Kind == TRangeKind::Whole);
}

void CheckPath(std::string_view path, std::string_view query) {
  const std::string prefix = "/" + std::string(kToken) + "/";
  const bool behindToken = path.starts_with(prefix) && path.size() > prefix.size();
  const auto uri = FileUriFromMediaPath(path, std::nullopt, kToken);
  FUZZ_CHECK(uri.has_value() == behindToken);
  if (uri) FUZZ_CHECK(*uri == "file:///" + std::string(path.substr(prefix.size())));
  const auto withQuery = FileUriFromMediaPath(path, query, kToken);
  FUZZ_CHECK(withQuery.has_value() == behindToken);
  if (withQuery) FUZZ_CHECK(*withQuery == *uri + "?" + std::string(query));
  FUZZ_CHECK(!FileUriFromMediaPath(path, std::nullopt, ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view sizeLine = NextLine(input);
  const std::string_view rangeLine = NextLine(input);
  const std::string_view pathLine = NextLine(input);

  std::uint64_t fileSize = 0;
  std::from_chars(sizeLine.data(), sizeLine.data() + sizeLine.size(), fileSize);
  CheckRange(rangeLine, fileSize);
  CheckPath(pathLine, input);
  return 0;
}
