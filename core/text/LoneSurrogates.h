#pragma once
// Lone surrogates: JavaScript strings may hold half of a surrogate pair (a string cut in the
// middle of an emoji), which JSON.stringify writes as an escape such as \ud83d. The JSON
// library refuses such text, and UTF-8 has no form for it. Where such a code unit must be kept
// (a request identifier that the reply gives back), it is held as the three bytes its code
// point would take (ED A0..BF 80..BF, "generalized UTF-8") and written back out as its escape.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// One lone surrogate escape of a JSON text: in the Literal-th string literal (keys count, from
// 0), the CodePoint-th code point of its decoded value.
struct TLoneSurrogate {
  std::size_t Literal;
  std::size_t CodePoint;
  char16_t Unit;
};

// The code unit of the escape \uXXXX whose backslash is at json[pos], if one is there.
std::optional<char16_t> UnitEscapeAt(std::string_view json, std::size_t pos);

// The lone surrogate escapes of `json`, in order. When there are any, `replaced` receives the
// text with each of them written as \uFFFD, which the JSON library reads.
std::vector<TLoneSurrogate> ReplaceLoneSurrogateEscapes(std::string_view json, std::string& replaced);

// Puts the surrogates of one literal back into its decoded value, where \uFFFD stands for them.
void RestoreLoneSurrogates(std::string& value, const TLoneSurrogate* first, const TLoneSurrogate* last);

// The surrogate whose three bytes start at text[pos], if any.
std::optional<char16_t> EncodedSurrogateAt(std::string_view text, std::size_t pos);

// The text with every encoded surrogate written as its JSON escape (\uD83D); the rest as it is.
std::string EscapeEncodedSurrogates(std::string_view text);

}  // namespace velarin
