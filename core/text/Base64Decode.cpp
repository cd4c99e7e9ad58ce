/*
 * Decodes Base64 in groups of four characters through a 256-entry table, writing three bytes per
 * group into a reused buffer handed to the sink chunk by chunk; padding is read only from the last
 * full group and trimmed from the final chunk, and text under four characters never reaches the
 * sink.
 */
#include "core/text/Base64Decode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace velarin {

namespace {

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<std::uint8_t, 256> table{};  // characters outside the alphabet decode as 0
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

void AppendGroup(std::string_view group, std::string& out) {
  std::uint32_t bits = 0;
  // Four 6-bit values make 24 bits; the three appends take bits 16-23, 8-15 and 0-7, the char cast
  // dropping the higher bits.
  for (char c : group) bits = (bits << 6) | kDecodeTable[static_cast<unsigned char>(c)];
  out += static_cast<char>(bits >> 16);
  out += static_cast<char>(bits >> 8);
  out += static_cast<char>(bits);
}

}  // namespace

void Base64Decode(std::string_view text, std::size_t chunkSize, const std::function<void(std::string_view)>& sink) {
  const std::size_t groups = text.size() / 4;
  if (groups == 0) return;
  const std::string_view last = text.substr((groups - 1) * 4, 4);
  // "QQ==" is one group of three bytes less two of padding, so total is 1.
  const std::size_t dropped = last.ends_with("==") ? 2 : last.ends_with('=') ? 1 : 0;
  const std::size_t total = groups * 3 - dropped;

  // chunkSize 10 gives 3 groups, 9 bytes, per chunk; a size below 3 still gives one group.
  const std::size_t groupsPerChunk = std::max<std::size_t>(1, chunkSize / 3);
  std::string chunk;
  chunk.reserve(std::min(groups, groupsPerChunk) * 3);
  std::size_t written = 0;
  for (std::size_t group = 0; group < groups;) {
    chunk.clear();
    const std::size_t end = std::min(groups, group + groupsPerChunk);
    for (; group < end; ++group) AppendGroup(text.substr(group * 4, 4), chunk);
    // Only the final chunk is cut, by the padding count.
    if (group == groups) chunk.resize(total - written);
    written += chunk.size();
    sink(chunk);
  }
}

}  // namespace velarin
