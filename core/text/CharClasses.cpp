#include "core/text/CharClasses.h"

#include <cstdint>

namespace velarin {

namespace {

// In a shifted range every code point folds to codePoint + delta. In an alternating range
// the code points of the same parity as First are upper case and fold to the next one.
struct TFoldRange {
  char32_t First;
  char32_t Last;
  std::int32_t Delta;
  bool Alternating;
};

constexpr TFoldRange Shift(char32_t first, char32_t last, char32_t target) {
  return {first, last, static_cast<std::int32_t>(target) - static_cast<std::int32_t>(first), false};
}
constexpr TFoldRange Single(char32_t from, char32_t to) { return Shift(from, from, to); }
constexpr TFoldRange Pairs(char32_t first, char32_t last) { return {first, last, 1, true}; }

constexpr TFoldRange kFoldRanges[] = {
    Shift(U'A', U'Z', U'a'),       Single(0x00B5, 0x03BC),  // micro sign -> Greek mu
    Shift(0x00C0, 0x00D6, 0x00E0), Shift(0x00D8, 0x00DE, 0x00F8), Pairs(0x0100, 0x012F),
    Pairs(0x0132, 0x0137),         Pairs(0x0139, 0x0148),         Pairs(0x014A, 0x0177),
    Single(0x0178, 0x00FF),        Pairs(0x0179, 0x017E),         Single(0x017F, U's'),
    Single(0x01C4, 0x01C6),  // DŽ and Dž -> dž; likewise LJ, NJ and DZ
    Single(0x01C5, 0x01C6),        Single(0x01C7, 0x01C9),        Single(0x01C8, 0x01C9),
    Single(0x01CA, 0x01CC),        Single(0x01CB, 0x01CC),        Pairs(0x01CD, 0x01DC),
    Pairs(0x01DE, 0x01EF),         Single(0x01F1, 0x01F3),        Single(0x01F2, 0x01F3),
    Pairs(0x01F4, 0x01F5),         Pairs(0x01F8, 0x021F),         Pairs(0x0222, 0x0233),
    Pairs(0x0246, 0x024F),         Single(0x0386, 0x03AC),        Shift(0x0388, 0x038A, 0x03AD),
    Single(0x038C, 0x03CC),        Shift(0x038E, 0x038F, 0x03CD), Shift(0x0391, 0x03A1, 0x03B1),
    Shift(0x03A3, 0x03AB, 0x03C3), Single(0x03C2, 0x03C3),  // final sigma
    Single(0x03CF, 0x03D7),        Single(0x03D0, 0x03B2),  // Greek symbol variants fold to the plain letters
    Single(0x03D1, 0x03B8),        Single(0x03D5, 0x03C6),        Single(0x03D6, 0x03C0),
    Pairs(0x03D8, 0x03EF),         Single(0x03F0, 0x03BA),        Single(0x03F1, 0x03C1),
    Single(0x03F4, 0x03B8),        Single(0x03F5, 0x03B5),        Shift(0x0400, 0x040F, 0x0450),
    Shift(0x0410, 0x042F, 0x0430), Pairs(0x0460, 0x0481),         Pairs(0x048A, 0x04BF),
    Single(0x04C0, 0x04CF),        Pairs(0x04C1, 0x04CE),         Pairs(0x04D0, 0x052F),
    Shift(0x0531, 0x0556, 0x0561), Pairs(0x1E00, 0x1E95),         Single(0x1E9B, 0x1E61),
    Single(0x1E9E, 0x00DF),                                 // capital sharp s
    Pairs(0x1EA0, 0x1EFF),         Single(0x2126, 0x03C9),  // Ohm sign
    Single(0x212A, U'k'),                                   // Kelvin sign
    Single(0x212B, 0x00E5),                                 // Angstrom sign
    Shift(0xFF21, 0xFF3A, 0xFF41),
};

struct TCodeRange {
  char32_t First;
  char32_t Last;
};

constexpr TCodeRange kNonWordRanges[] = {
    {0x0080, 0x00A9},   {0x00AB, 0x00B4}, {0x00B6, 0x00B9}, {0x00BB, 0x00BF},  // Latin-1 symbols
    {0x00D7, 0x00D7},   {0x00F7, 0x00F7},                                      // multiplication, division
    {0x2000, 0x206F},                                                          // general punctuation
    {0x20A0, 0x20CF},                                                          // currency symbols
    {0x2190, 0x2BFF},                                                          // arrows, maths, drawing
    {0x2E00, 0x2E7F},                                                          // supplemental punctuation
    {0x3000, 0x3004},   {0x3008, 0x3020}, {0x3030, 0x3030},                    // CJK punctuation
    {0xFE30, 0xFE4F},                                                          // CJK compatibility forms
    {0xFEFF, 0xFEFF},                                                          // zero width no-break space
    {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20}, {0xFF3B, 0xFF3E}, {0xFF40, 0xFF40},  // fullwidth punctuation
    {0xFF5B, 0xFF65},   {0xFFF0, 0xFFFF},                                      // specials, U+FFFD
    {0x1F000, 0x1FAFF},                                                        // emoji and pictographs
};

}  // namespace

char32_t SimpleCaseFold(char32_t codePoint) {
  for (const TFoldRange& range : kFoldRanges) {
    if (codePoint < range.First || codePoint > range.Last) continue;
    if (range.Alternating && (codePoint - range.First) % 2 != 0) return codePoint;
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + range.Delta);
  }
  return codePoint;
}

bool IsWordCharacter(char32_t codePoint) {
  if (codePoint < 0x80)
    return (codePoint >= U'a' && codePoint <= U'z') || (codePoint >= U'A' && codePoint <= U'Z') ||
           (codePoint >= U'0' && codePoint <= U'9') || codePoint == U'_';
  for (const TCodeRange& range : kNonWordRanges)
    if (codePoint >= range.First && codePoint <= range.Last) return false;
  return true;
}

}  // namespace velarin
