#pragma once
// The reason the last failing TSysUtils call gave, kept per thread for LastErrorText. Each
// function records it and returns false, for `return FailWith...(...);`.

#include <glib.h>

#include <string>

namespace velarin::platform {

bool FailWithText(std::string text);
// The C library's wording of the error number.
bool FailWithErrno(int errorNumber);
// Takes the error over and frees it. A D-Bus error loses its remote error name so that the
// message reads as plain text.
bool FailWithGError(GError* error);

}  // namespace velarin::platform
