#include "core/styles/StyleFile.h"

#include "core/text/Utf8.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velarin {

namespace {

constexpr std::size_t kInflateChunk = std::size_t{16} * 1024;
constexpr int kDescriptiveFieldCount = 5;

// Inflates a stream held in memory on demand, so a reader takes no more of it than it asks for.
class TInflater {
public:
  explicit TInflater(std::string_view input) {
    if (input.size() > UINT_MAX) return;
    FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    FStream.avail_in = static_cast<uInt>(input.size());
    FReady = inflateInit(&FStream) == Z_OK;
  }
  ~TInflater() {
    if (FReady) inflateEnd(&FStream);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // The next `count` bytes of the content; nothing when the stream ends or breaks before them.
  std::optional<std::string_view> Take(std::uint64_t count) {
    while (FOut.size() - FPos < count) {
      if (!InflateMore(count - (FOut.size() - FPos))) return std::nullopt;
    }
    const std::string_view taken(FOut.data() + FPos, static_cast<std::size_t>(count));
    FPos += static_cast<std::size_t>(count);
    return taken;
  }

  // Everything after what was taken, once the stream has ended well.
  std::optional<std::string> TakeRest() {
    while (!FEnded) {
      if (!InflateMore(kInflateChunk)) return std::nullopt;
    }
    FOut.erase(0, FPos);
    FPos = 0;
    return std::move(FOut);
  }

private:
  // Appends up to `wanted` bytes (at most one chunk); false at the end of the stream, on
  // damage, or past the size limit.
  bool InflateMore(std::uint64_t wanted) {
    if (!FReady || FEnded) return false;
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, kInflateChunk));
    const std::size_t start = FOut.size();
    if (start + chunk > kMaxStyleFileContent) return false;
    FOut.resize(start + chunk);
    FStream.next_out = reinterpret_cast<Bytef*>(FOut.data() + start);
    FStream.avail_out = static_cast<uInt>(chunk);
    const int result = inflate(&FStream, Z_NO_FLUSH);
    FOut.resize(start + chunk - FStream.avail_out);
    if (result == Z_STREAM_END) {
      FEnded = true;
      return true;
    }
    // Z_BUF_ERROR: no progress was possible, the input ran out before the end.
    return result == Z_OK;
  }

  z_stream FStream{};
  bool FReady = false;
  bool FEnded = false;
  std::string FOut;
  std::size_t FPos = 0;
};

std::optional<std::string> ReadField(TInflater& in) {
  const std::optional<std::string_view> countBytes = in.Take(4);
  if (!countBytes) return std::nullopt;
  const auto byte = [&](std::string_view bytes, std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
  };
  const std::uint32_t count =
      byte(*countBytes, 0) | byte(*countBytes, 1) << 8 | byte(*countBytes, 2) << 16 | byte(*countBytes, 3) << 24;
  const std::optional<std::string_view> units = in.Take(std::uint64_t{count} * 2);
  if (!units) return std::nullopt;
  std::u16string text(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) {
    text[i] = static_cast<char16_t>(byte(*units, 2 * i) | byte(*units, 2 * i + 1) << 8);
  }
  return Utf16ToUtf8(text);
}

// The fields the runtime reads, after checking that the others are there too.
std::optional<TStyleFileInfo> ReadFields(TInflater& in) {
  std::optional<std::string> fields[kDescriptiveFieldCount];
  for (std::optional<std::string>& field : fields) {
    field = ReadField(in);
    if (!field) return std::nullopt;
  }
  return TStyleFileInfo{std::move(*fields[0]), std::move(*fields[1])};
}

}  // namespace

std::optional<TStyleFileInfo> ReadStyleFileInfo(std::string_view file) {
  if (!file.starts_with(kStyleFileSignature)) return std::nullopt;
  TInflater in(file.substr(kStyleFileSignature.size()));
  return ReadFields(in);
}

std::optional<TStyleFileContent> ReadStyleFile(std::string_view file) {
  if (!file.starts_with(kStyleFileSignature)) return std::nullopt;
  TInflater in(file.substr(kStyleFileSignature.size()));
  std::optional<TStyleFileInfo> info = ReadFields(in);
  if (!info) return std::nullopt;
  std::optional<std::string> styleData = in.TakeRest();
  if (!styleData) return std::nullopt;
  return TStyleFileContent{std::move(*info), std::move(*styleData)};
}

}  // namespace velarin
