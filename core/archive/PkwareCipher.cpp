/*
 * The traditional PKWARE stream cipher: three 32-bit keys start at the format's fixed values and
 * are stirred by each password byte, then every byte is masked with a key-stream byte.
 */
#include "core/archive/PkwareCipher.h"

#include <zlib.h>

namespace velarin {

namespace {

// One step of the CRC-32 register, as the cipher's key schedule uses it.
std::uint32_t Crc32Step(std::uint32_t crc, std::uint8_t byte) {
  static const z_crc_t* const table = get_crc_table();
  return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF] ^ (crc >> 8));
}

}  // namespace

TPkwareCipher::TPkwareCipher(std::string_view password) : FKeys{0x12345678, 0x23456789, 0x34567890} {
  for (char c : password) UpdateKeys(static_cast<std::uint8_t>(c));
}

void TPkwareCipher::UpdateKeys(std::uint8_t plain) {
  FKeys[0] = Crc32Step(FKeys[0], plain);
  FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
  FKeys[2] = Crc32Step(FKeys[2], static_cast<std::uint8_t>(FKeys[1] >> 24));
}

std::uint8_t TPkwareCipher::KeyStreamByte() const {
  const std::uint32_t temp = (FKeys[2] | 2) & 0xFFFF;
  return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

std::uint8_t TPkwareCipher::Encrypt(std::uint8_t plain) {
  const std::uint8_t cipher = plain ^ KeyStreamByte();
  // The keys advance on the plain byte, not the cipher byte, so a reader must decrypt each byte
  // before it can stay in step.
  UpdateKeys(plain);
  return cipher;
}

}  // namespace velarin
