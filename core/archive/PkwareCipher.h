#pragma once
// Traditional PKWARE encryption of ZIP entries (the stream cipher keyed by a password).

#include <cstdint>
#include <string_view>

namespace velarin {

class TPkwareCipher {
public:
  explicit TPkwareCipher(std::string_view password);

  std::uint8_t Encrypt(std::uint8_t plain);

private:
  void UpdateKeys(std::uint8_t plain);
  std::uint8_t KeyStreamByte() const;

  std::uint32_t FKeys[3];
};

}  // namespace velarin
