#include "platform/Locale.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "core/messages/LocalizedMessages.h"
#include "core/text/Utf8.h"

namespace velarin::platform {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

struct TIconvClose {
  void operator()(std::remove_pointer_t<iconv_t>* converter) const { iconv_close(converter); }
};
using TIconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, TIconvClose>;

bool IsUtf8Charset(std::string_view charset) { return charset == "UTF-8" || charset == "utf8"; }

// Converts what it can and puts U+FFFD for each byte the converter rejects, so one bad byte
// never costs the rest of the text.
std::string ConvertToUtf8(iconv_t converter, std::string_view bytes) {
  std::string result;
  char* input = const_cast<char*>(bytes.data());  // iconv's signature; it does not write
  std::size_t inputLeft = bytes.size();
  char buffer[1024];
  while (inputLeft > 0) {
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    const std::size_t converted = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    result.append(buffer, output);
    if (converted == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or truncated sequence.
      result += kReplacementUtf8;
      ++input;
      --inputLeft;
    }
  }
  return result;
}

}  // namespace

std::string GetUserLanguageCode() {
  // The same order glibc uses to pick the locale of messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return LanguageCodeFromLocaleName(value);
  }
  return {};
}

std::string DecodeLocaleText(std::string_view bytes) {
  const char* charset = nl_langinfo(CODESET);
  // iconv passes UTF-8 beyond U+10FFFF through, so UTF-8 is checked by our own decoder.
  if (IsUtf8Charset(charset)) return Utf8Sanitize(bytes);

  const iconv_t opened = iconv_open("UTF-8", charset);
  // A character set iconv does not know: the bytes are taken as UTF-8.
  // iconv_open reports failure with this value, which is no pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (opened == reinterpret_cast<iconv_t>(-1)) return Utf8Sanitize(bytes);
  const TIconv converter(opened);
  return ConvertToUtf8(converter.get(), bytes);
}

}  // namespace velarin::platform
