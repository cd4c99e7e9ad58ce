/*
 * Checks the message table lookups. LanguageCodeFromLocaleName reduces a locale name to a language
 * code, and GetLocalizedMessage picks a text by index from the list for that code. Codes with no
 * list of their own fall back to the English texts, including "pt" and the empty code that "C" or
 * an empty locale gives. Index 0 of each list returns that list's own code. Indexes outside the
 * table throw std::out_of_range with a fixed message.
 */
#include "core/messages/LocalizedMessages.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace velarin {
namespace {

// Each case goes through both functions, so "es_AR.UTF-8" must first become "es" before the
// Spanish list is used, while "pt_BR" becomes "pt", which has no list and gets the English texts.
TEST(LocalizedMessages, ChoosesTheListByLanguageCode) {
  struct TCase {
    std::string LocaleName;
    int Index;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"es_ES.UTF-8", TMessageIndex::ErrorTitle, "Error"},
      {"es_MX", TMessageIndex::QuestionTitle, "Confirmar"},
      {"es_AR.UTF-8", TMessageIndex::CannotContinue, "Esta aplicación no puede continuar y se cerrará ahora."},
      {"pt_BR", TMessageIndex::QuestionTitle, "Confirm"},
      {"pt_BR", TMessageIndex::AcceptButton, "Accept"},
      {"de_DE.UTF-8", TMessageIndex::ErrorTitle, "Error"},
      {"de_AT", TMessageIndex::AcceptButton, "Akzeptieren"},
      {"de_CH", TMessageIndex::CancelButton, "Stornieren"},
      {"it_IT", TMessageIndex::ErrorTitle, "Errore"},
      {"fr_CA.UTF-8", TMessageIndex::AcceptButton, "J'accepte"},
      {"zh_CN.UTF-8", TMessageIndex::CancelButton, "取消"},
      {"C", TMessageIndex::ErrorTitle, "Error"},
      {"", TMessageIndex::CancelButton, "Cancel"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(GetLocalizedMessage(c.Index, LanguageCodeFromLocaleName(c.LocaleName)), c.Text) << c.LocaleName;

  // The code must match exactly, case included.
  EXPECT_EQ(GetLocalizedMessage(TMessageIndex::CancelButton, "ES"), "Cancel");
  // The hyphenated name goes straight to GetLocalizedMessage without being reduced, so it matches
  // no list and falls back to English like the upper-case "ES".
  EXPECT_EQ(GetLocalizedMessage(TMessageIndex::CancelButton, "es-ES"), "Cancel");
}

// Index 0 shows which list answered: "pt" returns "en" because the lookup fell back to the English
// list.
TEST(LocalizedMessages, IndexZeroIsTheLanguageCode) {
  for (const std::string code : {"en", "es", "it", "de", "fr", "zh"})
    EXPECT_EQ(GetLocalizedMessage(TMessageIndex::LanguageCode, code), code);
  EXPECT_EQ(GetLocalizedMessage(TMessageIndex::LanguageCode, "pt"), "en");
}

// The probes cover just past the end of the table, the largest int and negative values including
// the smallest int. Each must throw with the same text rather than read outside a list.
TEST(LocalizedMessages, RejectsIndexesOutsideTheTable) {
  for (const int index : {10, 11, INT_MAX, -1, INT_MIN}) {
    try {
      GetLocalizedMessage(index, "en");
      // Reached only if the call returned, which means the index was accepted.
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "MessageIndex is out of range!");
    }
  }
}

TEST(LocalizedMessages, NameLinuxAndTheWebKitGtkRuntime) {
  struct TCase {
    std::string Code;
    int Index;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"en", TMessageIndex::NotAnApplication, "This is not a valid Linux application."},
      {"de", TMessageIndex::NotAnApplication, "Dies ist keine gültige Linux-Anwendung."},
      {"zh", TMessageIndex::NotAnApplication, "这不是有效的Linux应用程序。"},
      {"en", TMessageIndex::EngineRequired,
       "The WebKitGTK runtime is required to run this application. This application cannot continue and will "
       "be closed now."},
      {"es", TMessageIndex::InstallEngineQuestion,
       "El WebKitGTK runtime es necesario para esta aplicación. ¿Quiere instalarlo ahora?"},
      {"it", TMessageIndex::EngineRequired,
       "Il runtime di WebKitGTK è necessario per eseguire questa applicazione. Questa applicazione non può "
       "continuare e verrà chiusa ora."},
      {"de", TMessageIndex::InstallEngineQuestion,
       "Die WebKitGTK-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Möchten Sie es jetzt "
       "installieren?"},
      {"fr", TMessageIndex::InstallationCancelled,
       "Vous annulez l'installation du runtime WebKitGTK. Cette application ne peut pas continuer et sera "
       "fermée maintenant."},
      {"zh", TMessageIndex::EngineRequired, "运行此应用程序需要WebKitGTK运行时。 该应用程序无法继续，将立即关闭。"},
      {"en", TMessageIndex::InstallationCancelled,
       "You cancel the installation of WebKitGTK runtime, This application cannot continue and will be closed "
       "now."},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetLocalizedMessage(c.Index, c.Code), c.Text) << c.Code << c.Index;

  // Every index past 0, in every language that has a list, must give a non-empty text that
  // contains neither of the two other platform names searched for below.
  for (const std::string code : {"en", "es", "it", "de", "fr", "zh"}) {
    for (int index = 1; index <= TMessageIndex::InstallationCancelled; ++index) {
      const std::string text = GetLocalizedMessage(index, code);
      EXPECT_FALSE(text.empty()) << code << index;
      EXPECT_EQ(text.find("Windows"), std::string::npos) << text;
      EXPECT_EQ(text.find("WebView2"), std::string::npos) << text;
    }
  }
}

// The code is the leading letters, lower-cased ("EN_us" gives "en"), before any territory,
// encoding or "@" modifier. The C and POSIX locales, with or without an encoding, give the empty
// code, the same as an empty name.
TEST(LocalizedMessages, LanguageCodeFromLocaleName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"es_ES.UTF-8", "es"},   {"pt_BR", "pt"}, {"de", "de"},    {"sr@latin", "sr"}, {"sr_RS@latin", "sr"},
      {"EN_us", "en"},         {"C", ""},       {"C.UTF-8", ""}, {"POSIX", ""},      {"", ""},
      {"zh_CN.GB18030", "zh"},
  };
  for (const auto& [localeName, code] : cases) EXPECT_EQ(LanguageCodeFromLocaleName(localeName), code) << localeName;
}

}  // namespace
}  // namespace velarin
