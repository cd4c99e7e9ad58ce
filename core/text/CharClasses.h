#pragma once
// Character classes for text search, on code points.

namespace velarin {

// Simple (one-to-one) case folding for Latin, Greek, Cyrillic, Armenian and fullwidth
// Latin letters, plus the symbols that fold into them (micro sign, Kelvin sign, Angstrom
// sign, Ohm sign, long s). Left out, so returned unchanged like every other code point:
// the irregular letters of Latin Extended-B (African and phonetic letters) and archaic
// Greek letters.
char32_t SimpleCaseFold(char32_t codePoint);

// Letters, digits and the underscore. Beyond Latin-1 this is an approximation: every code
// point counts as a word character except the common space, punctuation and symbol blocks.
bool IsWordCharacter(char32_t codePoint);

}  // namespace velarin
