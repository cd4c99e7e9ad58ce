#pragma once
// The user's locale as the runtime needs it. The program calls setlocale(LC_ALL, "") once
// at start; these functions read the result.

#include <string>
#include <string_view>

namespace velarin::platform {

// Two-letter language code of the user's locale, from LC_ALL, LC_MESSAGES or LANG (the first
// that is set and not empty); empty for the "C" and "POSIX" locales.
std::string GetUserLanguageCode();

// Converts text in the locale's character set into UTF-8; bytes that do not convert become
// U+FFFD.
std::string DecodeLocaleText(std::string_view bytes);

}  // namespace velarin::platform
