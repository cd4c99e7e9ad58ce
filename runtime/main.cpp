// velarin-runtime: the program a packaged application starts as.

#include "core/messages/LocalizedMessages.h"
#include "core/text/MimeTypes.h"
#include "platform/Locale.h"
#include "platform/MimeDatabase.h"
#include "runtime/ExeZipLoader.h"

#include <clocale>
#include <iostream>

int main() {
  using namespace velarin;
  std::setlocale(LC_ALL, "");
  SetMimeDatabaseSource(platform::ReadSystemMimeDatabase);

  runtime::TStartupState state;
  switch (runtime::LoadExeZip(state)) {
    case runtime::TLoadResult::NoPayload:
      // The startup dialog is not built yet; the message goes to standard error meanwhile.
      std::cerr << GetLocalizedMessage(5, platform::GetUserLanguageCode()) << "\n";
      return 0;
    case runtime::TLoadResult::MissingIdentity:
      return 0;
    case runtime::TLoadResult::Loaded:
      break;
  }
  std::cerr << "velarin-runtime: " << state.AppName << " (" << state.AppID
            << ") loaded from its archive; this runtime cannot open the application window yet.\n";
  return 0;
}
