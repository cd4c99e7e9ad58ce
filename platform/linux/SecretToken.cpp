#include "platform/SecretToken.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace velarin::platform {

std::string SecretToken(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  std::size_t filled = 0;
  while (filled < random.size()) {
    // Blocks only until the kernel's pool was first seeded; a signal may cut a request short.
    const ssize_t got = getrandom(random.data() + filled, random.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(bytes * 2);
  for (const unsigned char byte : random) {
    token += kHexDigits[byte >> 4];
    token += kHexDigits[byte & 0xF];
  }
  return token;
}

}  // namespace velarin::platform
