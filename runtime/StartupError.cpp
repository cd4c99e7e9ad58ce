/*
 * Turns a startup message index into text in the user's language, then prints it on standard error
 * without a display or shows it in a one-button error dialog.
 */
#include "runtime/StartupError.h"

#include "core/messages/LocalizedMessages.h"
#include "platform/Locale.h"
#include "platform/MessageDialog.h"

#include <iostream>

namespace velarin::runtime {

void ShowStartupError(int index, bool haveDisplay) {
  // Read once, so the message, the button caption and the title share one language.
  const std::string language = platform::GetUserLanguageCode();
  const std::string message = GetLocalizedMessage(index, language);
  if (!haveDisplay) {
    std::cerr << message << "\n";
    return;
  }
  ShowMessageDialog(message, TMsgDlgType::Error, {TMsgDlgBtn::Yes},
                    {GetLocalizedMessage(TMessageIndex::AcceptButton, language)},
                    GetLocalizedMessage(TMessageIndex::ErrorTitle, language));
}

}  // namespace velarin::runtime
