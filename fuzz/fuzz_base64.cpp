// Base64 decoding by the forgiving rule: any text decodes, to exactly three bytes per whole
// group less the padding of the last one, in pieces no larger than asked for and the same
// whatever their size. Text that a standard encoder wrote decodes back to the bytes it encoded.

#include "core/text/Base64Decode.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using velarin::Base64Decode;

std::string Decode(std::string_view text, std::size_t chunkSize) {
  std::string out;
  const std::size_t largest = std::max<std::size_t>(3, chunkSize / 3 * 3);
  Base64Decode(text, chunkSize, [&](std::string_view piece) {
    FUZZ_CHECK(!piece.empty());
    FUZZ_CHECK(piece.size() <= largest);
    out.append(piece);
  });
  return out;
}

std::string Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < 3; ++j) bits = bits << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0);
    for (std::size_t j = 0; j < 4; ++j) text += j <= count ? kAlphabet[bits >> (18 - 6 * j) & 0x3F] : '=';
  }
  return text;
}

std::size_t ExpectedSize(std::string_view text) {
  const std::size_t groups = text.size() / 4;
  if (groups == 0) return 0;
  const std::string_view last = text.substr((groups - 1) * 4, 4);
  return groups * 3 - (last.ends_with("==") ? 2 : last.ends_with('=') ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string whole = Decode(input, 1 << 20);
  FUZZ_CHECK(whole.size() == ExpectedSize(input));
  // The first byte picks a small piece size, so pieces end inside the text.
  const std::size_t chunkSize = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 16;
  FUZZ_CHECK(Decode(input, chunkSize) == whole);

  FUZZ_CHECK(Decode(Encode(input), chunkSize) == input);
  return 0;
}
