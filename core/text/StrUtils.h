#pragma once
// Text helpers shared by the runtime and the packaging tool. Strings are UTF-8; where a
// rule counts UTF-16 code units (JSON quoting) the text is converted on the fly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velarin {

using TArrayStrings = std::vector<std::string>;

enum class TSearchOption { Down, MatchCase, WholeWord };
using TSearchOptions = std::vector<TSearchOption>;

// A value of the kinds OleVarToStr turns into text; monostate stands for "empty/other".
struct TDateTime {
  double Value;
};  // days since 1899-12-30, fraction = time of day
using TVariant = std::variant<std::monostate, std::string, std::int64_t, double, bool, TDateTime>;

class TStrUtils {
public:
  TStrUtils() = delete;

  // A JSON string literal with its quotes. '"', '\\', '/' and the controls are escaped, as is
  // every UTF-16 code unit from U+20AC up (upper-case hex, astral code points as a surrogate
  // pair); U+0080..U+20AB stays as UTF-8. Each invalid UTF-8 byte is written as \uFFFD.
  static std::string StringToJsonString(std::string_view value);
  // n separators give n + 1 items; an empty separator gives the whole value as one item.
  static TArrayStrings ExplodeStrings(std::string_view separator, std::string_view value);
  static std::string ImplodeStrings(std::string_view separator, const TArrayStrings& arrayString);
  static std::string GetFileMIMEType(std::string_view fileName);

  // ' -> \x27, " -> \x22 (and for arguments : -> \x3a, | -> \x7c). Unquoting recognises only
  // these lower-case spellings. Backslashes and line breaks are left alone.
  static std::string QuoteJavascript(std::string_view value);
  static std::string UnquoteJavascript(std::string_view value);
  static std::string QuoteArguments(std::string_view value);
  static std::string UnquoteArguments(std::string_view value);
  // Each non-empty line, trimmed of bytes up to U+0020, quoted and wrapped in double quotes,
  // joined with ", " (no brackets).
  static std::string GetJavascriptArrayFromMultilineString(std::string_view value);
  // length code points drawn uniformly from the code points of charSequence; empty when
  // length is not positive or charSequence is empty. Not for secrets.
  static std::string GetRandomString(std::int32_t length, std::string_view charSequence);
  // name + "-" + 10 random lower-case letters and digits.
  static std::string GetControlRandomSuffix(std::string_view name);
  // The "&"-separated items of the query (after "?", before any "#"), with "+" read as a
  // space and percent escapes decoded as UTF-8; a malformed escape stays as it is.
  static void GetUrlArguments(std::string_view url, std::vector<std::string>& arguments);
  // Without MatchCase, letters are compared after simple Unicode case folding (Latin, Greek,
  // Cyrillic, Armenian). WholeWord wants no letter, digit or underscore on either side.
  // Down only names the direction, which does not change whether a match exists. An empty
  // aSubString is never found.
  static bool SubStringExists(std::string_view aString, std::string_view aSubString, const TSearchOptions& options);
  // Text, integer, double (shortest round-trip form), bool ("true"/"false") and date
  // ("YYYY-MM-DD HH:MM:SS", or "YYYY-MM-DD" at midnight; empty outside years 1..9999);
  // monostate gives "".
  static std::string OleVarToStr(const TVariant& value);
  // At least length digits, the minus sign in front of the zeros; 0 always gives a digit.
  static std::string AddLeadingZeroes(std::int32_t number, std::int32_t length);
  // Sets both to -1, then to the numbers of the first "<digits>x<digits>" in value. Throws
  // std::out_of_range, leaving both at -1, when a matched number does not fit 32 bits.
  static void StrToResolution(std::string_view value, std::int32_t& width, std::int32_t& height);
  static std::string RepeatString(std::string_view value, std::uint32_t count);
  // Upper-cases a first letter a..z only.
  static std::string Capitalize(std::string_view value);
  // Case-insensitive prefix tests: "http://" or "https://", "app/files/", "app/plugins/".
  static bool FilePathIsHttpUrl(std::string_view path);
  static bool FilePathIsAppRelative(std::string_view path);
  static bool FilePathIsPluginRelative(std::string_view path);
};

}  // namespace velarin
