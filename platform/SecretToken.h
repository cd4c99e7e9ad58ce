#pragma once

#include <cstddef>
#include <string>

namespace velarin::platform {

// `bytes` bytes from the kernel's cryptographically secure random source, as lower-case hex:
// a secret nobody can guess. Throws std::system_error when the source fails.
std::string SecretToken(std::size_t bytes);

}  // namespace velarin::platform
