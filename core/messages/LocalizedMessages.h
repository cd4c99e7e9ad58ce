#pragma once
// The runtime's own startup messages in six languages, chosen by the user's language.

#include <string>
#include <string_view>

namespace velarin {

// Indexes of the message lists. Index 0 holds the list's language code.
namespace TMessageIndex {
inline constexpr int LanguageCode = 0;
inline constexpr int ErrorTitle = 1;
inline constexpr int QuestionTitle = 2;
inline constexpr int AcceptButton = 3;
inline constexpr int CancelButton = 4;
inline constexpr int NotAnApplication = 5;
inline constexpr int EngineRequired = 6;
inline constexpr int InstallEngineQuestion = 7;
inline constexpr int CannotContinue = 8;
inline constexpr int InstallationCancelled = 9;
}  // namespace TMessageIndex

// The message at index in the list whose language code equals languageCode exactly (English
// when none does). Throws std::out_of_range for an index outside 0..9.
std::string GetLocalizedMessage(int index, std::string_view languageCode);

// The lower-case language part of a POSIX locale name ("es_ES.UTF-8" -> "es",
// "sr@latin" -> "sr"); empty for the "C" and "POSIX" locales.
std::string LanguageCodeFromLocaleName(std::string_view localeName);

}  // namespace velarin
