/*
 * Makes random strings from an alphabet the caller gives. GetRandomString splits charSequence into
 * code points so multi-byte characters are drawn whole. It picks each one uniformly with a
 * per-thread Mersenne Twister seeded from std::random_device. GetControlRandomSuffix calls it with
 * a fixed ASCII alphabet.
 */
#include "core/text/StrUtils.h"

#include <random>

#include "core/text/Utf8.h"

namespace velarin {

namespace {

// Not for secrets. One engine per thread keeps the functions callable from any thread
// without a lock.
std::mt19937& RandomEngine() {
  thread_local std::mt19937 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937(seed);
  }();
  return engine;
}

}  // namespace

std::string TStrUtils::GetRandomString(std::int32_t length, std::string_view charSequence) {
  const std::u32string characters = Utf8ToCodePoints(charSequence);
  std::string result;
  if (length <= 0 || characters.empty()) return result;
  // Reserves one byte per character; picking non-ASCII code points makes the string grow past
  // this.
  result.reserve(static_cast<std::size_t>(length));
  // Both bounds are inclusive, so every index can be drawn; characters is non-empty here, so
  // size() - 1 does not wrap.
  std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
  for (std::int32_t i = 0; i < length; ++i) Utf8AppendCodePoint(result, characters[pick(RandomEngine())]);
  return result;
}

std::string TStrUtils::GetControlRandomSuffix(std::string_view name) {
  return std::string(name) + "-" + GetRandomString(10, "abcdefghijklmnopqrstuvwxyz1234567890");
}

}  // namespace velarin
