// velarin-runtime: the program a packaged application starts as.

#include "core/messages/LocalizedMessages.h"
#include "core/text/MimeTypes.h"
#include "platform/MimeDatabase.h"
#include "platform/UserInterface.h"
#include "runtime/ExeZipLoader.h"
#include "runtime/StartupError.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
  using namespace velarin;
  std::setlocale(LC_ALL, "");
  SetMimeDatabaseSource(platform::ReadSystemMimeDatabase);
  const bool haveDisplay = platform::InitializeUserInterface(argc, argv);

  runtime::TStartupState state;
  switch (runtime::LoadExeZip(state)) {
    case runtime::TLoadResult::NoPayload:
      runtime::ShowStartupError(TMessageIndex::NotAnApplication, haveDisplay);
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
