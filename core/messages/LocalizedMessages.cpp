/*
 * Holds six fixed lists of the runtime's startup messages, one per language, each a language code
 * followed by nine texts in TMessageIndex order, and picks one text by index and language code.
 * LanguageCodeFromLocaleName turns a POSIX locale name into the kind of code GetLocalizedMessage
 * matches against, so a caller passes the result of the one to the other. Any code without a list
 * of its own, the empty code included, gets the English text.
 */
#include "core/messages/LocalizedMessages.h"

#include <array>
#include <initializer_list>
#include <stdexcept>

#include "core/PlatformNames.h"

namespace velarin {

namespace {

// Ten slots per list: the language code at 0 plus the nine messages, matching TMessageIndex 0..9;
// each list below gives all ten.
constexpr std::size_t kMessageCount = 10;
using TMessageList = std::array<std::string, kMessageCount>;

// Concatenates the pieces, so the texts can take in the platform and engine names, which are
// string views and cannot be added to literals with +.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// English first: it is the default. The others are searched in this order.
const std::array<TMessageList, 6>& MessageLists() {
  constexpr std::string_view os = kPlatformName;
  constexpr std::string_view engine = kEngineProductName;
  // Built on the first call and kept for the life of the program; as a function-local static it is
  // built once even when several threads ask at the same time.
  static const std::array<TMessageList, 6> lists = {{
      {"en", "Error", "Confirm", "Accept", "Cancel", Join({"This is not a valid ", os, " application."}),
       Join({"The ", engine,
             " runtime is required to run this application. This application cannot continue and "
             "will be closed now."}),
       Join({"The ", engine, " runtime is required to run this application. Do you want to install it now?"}),
       "This application cannot continue and will be closed now.",
       Join({"You cancel the installation of ", engine,
             " runtime, This application cannot continue and will be closed now."})},
      {"es", "Error", "Confirmar", "Aceptar", "Cancelar", Join({"Esta no es una aplicación de ", os, " válida."}),
       Join({"El ", engine,
             " runtime es necesario para esta aplicación. Esta aplicación no puede continuar y se "
             "cerrará ahora."}),
       Join({"El ", engine, " runtime es necesario para esta aplicación. ¿Quiere instalarlo ahora?"}),
       "Esta aplicación no puede continuar y se cerrará ahora.",
       Join({"Ha cancelado la instalación de ", engine,
             " runtime. Esta aplicación no puede continuar y se cerrará ahora."})},
      {"it", "Errore", "Confermare", "Accettare", "Annulla", Join({"Questa non è un'applicazione ", os, " valida."}),
       Join({"Il runtime di ", engine,
             " è necessario per eseguire questa applicazione. Questa applicazione non può continuare e "
             "verrà chiusa ora."}),
       Join({"Il runtime di ", engine, " è necessario per eseguire questa applicazione. Vuoi installarlo ora?"}),
       "Questa applicazione non può continuare e verrà chiusa ora.",
       Join({"Annulla l'installazione del runtime di ", engine,
             ", questa applicazione non può continuare e verrà chiusa ora."})},
      {"de", "Error", "Bestätigen", "Akzeptieren", "Stornieren", Join({"Dies ist keine gültige ", os, "-Anwendung."}),
       Join({"Die ", engine,
             "-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Diese Anwendung kann nicht "
             "fortgesetzt werden und wird jetzt geschlossen."}),
       Join({"Die ", engine,
             "-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Möchten Sie es jetzt "
             "installieren?"}),
       "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
       Join({"Sie brechen die Installation der ", engine,
             "-Laufzeit ab. Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen."})},
      {"fr", "Erreur", "Confirmer", "J'accepte", "Annuler", Join({"Ce n'est pas une application ", os, " valide."}),
       Join({"Le runtime ", engine,
             " est requis pour exécuter cette application. Cette application ne peut pas continuer et "
             "sera fermée maintenant."}),
       Join(
           {"Le runtime ", engine, " est requis pour exécuter cette application. Voulez-vous l'installer maintenant?"}),
       "Cette application ne peut pas continuer et sera fermée maintenant.",
       Join({"Vous annulez l'installation du runtime ", engine,
             ". Cette application ne peut pas continuer et sera fermée maintenant."})},
      {"zh", "错误", "确认", "接受", "取消", Join({"这不是有效的", os, "应用程序。"}),
       Join({"运行此应用程序需要", engine, "运行时。 该应用程序无法继续，将立即关闭。"}),
       Join({"运行此应用程序需要", engine, "运行时。 您要立即安装吗？"}), "此应用程序无法继续，将立即关闭。",
       Join({"您取消了", engine, "运行时的安装，此应用程序无法继续，将立即关闭。"})},
  }};
  return lists;
}

}  // namespace

std::string GetLocalizedMessage(int index, std::string_view languageCode) {
  // A negative index must not reach the table either.
  if (index < 0 || index >= static_cast<int>(kMessageCount)) throw std::out_of_range("MessageIndex is out of range!");

  const auto& lists = MessageLists();
  // Starts at 1 because English is the fallback anyway: "en" and any unknown code both end at
  // lists[0]. Matching is exact, so "EN" or "en-US" finds no list and gives English.
  for (std::size_t i = 1; i < lists.size(); ++i)
    if (lists[i][TMessageIndex::LanguageCode] == languageCode) return lists[i][index];
  return lists[0][index];
}

std::string LanguageCodeFromLocaleName(std::string_view localeName) {
  // Cuts at the first of territory, codeset or modifier; with none of them find_first_of gives
  // npos and substr keeps the whole name. "de_DE@euro" -> "de", "fr" -> "fr", "" -> "" (which then
  // selects English).
  const std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
  // These name the portable locale rather than a language, so they give no code and
  // GetLocalizedMessage falls back to English.
  if (language == "C" || language == "POSIX") return {};

  std::string code(language);
  // Only ASCII letters are lowered, byte by byte: "ES_es" -> "es", while bytes above 127 pass
  // unchanged.
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return code;
}

}  // namespace velarin
