/*
 * Tests GetUserLanguageCode, which takes the language from the first non-empty of LC_ALL,
 * LC_MESSAGES and LANG, and DecodeLocaleText, which turns bytes in the current locale's encoding
 * into UTF-8 with U+FFFD for bytes it cannot decode. The decoding tests switch the process locale,
 * TLocaleGuard restores it, and a test is skipped when the machine has no suitable locale.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velarin::platform {
namespace {

// Sets or removes an environment variable for the lifetime of the object.
class TEnvironmentVariable {
public:
  // A nullopt value removes the variable instead of setting it.
  TEnvironmentVariable(const char* name, const std::optional<std::string>& value) : FName(name) {
    if (const char* saved = std::getenv(name)) FSaved = saved;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~TEnvironmentVariable() {
    if (FSaved)
      setenv(FName, FSaved->c_str(), 1);
    else
      unsetenv(FName);
  }
  TEnvironmentVariable(const TEnvironmentVariable&) = delete;
  TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
  const char* FName;
  std::optional<std::string> FSaved;
};

TEST(Locale, UserLanguageComesFromTheFirstSetVariable) {
  struct TCase {
    std::optional<std::string> LcAll, LcMessages, Lang;
    std::string Code;
  };
  // The code is the part before '_' or '.', so "pt_BR" gives "pt", while "C.UTF-8" and "POSIX"
  // give an empty code even when a later variable names a language.
  const std::vector<TCase> cases = {
      {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es"},
      {std::nullopt, "de_DE.UTF-8", "fr_FR.UTF-8", "de"},
      {"", "", "fr_FR.UTF-8", "fr"},  // empty counts as not set
      {std::nullopt, std::nullopt, "zh_CN.UTF-8", "zh"},
      {std::nullopt, std::nullopt, "pt_BR", "pt"},
      {"C.UTF-8", std::nullopt, "it_IT.UTF-8", ""},
      {std::nullopt, std::nullopt, "POSIX", ""},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const TCase& c : cases) {
    // The three guards are destroyed in reverse order at the end of each pass, so every case
    // starts from the same environment.
    const TEnvironmentVariable lcAll("LC_ALL", c.LcAll);
    const TEnvironmentVariable lcMessages("LC_MESSAGES", c.LcMessages);
    const TEnvironmentVariable lang("LANG", c.Lang);
    EXPECT_EQ(GetUserLanguageCode(), c.Code)
        << c.LcAll.value_or("-") << " " << c.LcMessages.value_or("-") << " " << c.Lang.value_or("-");
  }
}

class TLocaleGuard {
public:
  // A nullptr argument queries the locale without changing it, and the result is copied because
  // later setlocale calls may overwrite it.
  TLocaleGuard() : FSaved(std::setlocale(LC_ALL, nullptr)) {}
  ~TLocaleGuard() { std::setlocale(LC_ALL, FSaved.c_str()); }

private:
  std::string FSaved;
};

struct TDecodeCase {
  std::string Bytes;
  std::string Text;
};

void ExpectDecoded(const std::vector<TDecodeCase>& cases) {
  for (const TDecodeCase& c : cases) EXPECT_EQ(DecodeLocaleText(c.Bytes), c.Text) << c.Bytes;
}

TEST(Locale, DecodesUtf8AndReplacesInvalidBytes) {
  const TLocaleGuard guard;
  // The guard is already in place, so the locale is restored even when the test is skipped.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  ExpectDecoded({
      {"", ""},
      {"Grüße, 错误", "Grüße, 错误"},
      {"a\xFF"
       "b",
       "a\uFFFDb"},
      {"x\xC3", "x\uFFFD"},
      {"\xED\xA0\x80z", "\uFFFD\uFFFD\uFFFDz"},            // a surrogate is no character
      {"\xF4\x90\x80\x80!", "\uFFFD\uFFFD\uFFFD\uFFFD!"},  // beyond U+10FFFF
  });
}

TEST(Locale, DecodesAsciiLocaleText) {
  const TLocaleGuard guard;
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  // In the C locale each byte of 0x80 or above becomes its own U+FFFD, so a valid two-byte UTF-8
  // sequence gives two replacements.
  ExpectDecoded({
      {"plain text", "plain text"},
      {"caf\xE9", "caf\uFFFD"},
      {"a\x80z\xC3\xA9!", "a\uFFFDz\uFFFD\uFFFD!"},  // the rest after a bad byte is kept
  });
}

TEST(Locale, DecodesLatin1LocaleText) {
  const TLocaleGuard guard;
  bool found = false;
  for (const char* name : {"en_US.ISO-8859-1", "en_US.iso88591", "de_DE.ISO-8859-1", "de_DE.iso88591",
                           "fr_FR.ISO-8859-1", "en_GB.ISO-8859-1", "en_US", "de_DE"}) {
    // Each name must be accepted and must also report ISO-8859-1, because a plain name such as
    // "en_US" may map to another encoding.
    if (std::setlocale(LC_ALL, name) != nullptr && std::string(nl_langinfo(CODESET)) == "ISO-8859-1") {
      found = true;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no ISO-8859-1 locale on this machine";
  ExpectDecoded({
      {"caf\xE9", "café"},
      {"Stra\xDF"
       "e \xA9 \xFF",
       "Straße © ÿ"},
  });
}

}  // namespace
}  // namespace velarin::platform
