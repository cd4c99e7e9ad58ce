#pragma once

#include <stdexcept>

namespace velarin::pack {

// A problem with the author's input that stops packaging; the message is shown as it is.
class EPackError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace velarin::pack
