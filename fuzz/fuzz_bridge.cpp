// The script bridge: each line of the input is one message the page posts, handled in order by
// one module over in-memory fakes, so calls can build on each other (a file written, then read
// for a menu image; a registry value written, then read). Every reply must be valid JSON; the
// harness aborts on any that is not. The same line also becomes what the fakes answer (a
// command's output, a window title, a dialog's choice, a command-line argument), so bytes of
// every kind reach the replies' quoting.
//
// A first line "#no-archive" runs the module without an archive, as the packaging tool's
// preview does. A dialog shown by one line lets the main loop run: the line after it is then
// handled while the dialog is open, as a second call from the page would be.

#include "fuzz/BridgeHarness.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A call that cannot be read is reported on the error stream; thousands a second would only
  // slow the run down. Broken properties are reported with fprintf and still show.
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kNoArchive = "#no-archive\n";
  const bool withArchive = !input.starts_with(kNoArchive);
  if (!withArchive) input.remove_prefix(kNoArchive.size());

  velarin::fuzz::TBridgeHarness bridge(withArchive);
  const auto postNextLine = [&] {
    const std::size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);

    bridge.Shell.Output = line;
    bridge.Shell.Captions = {line, " "};
    bridge.Shell.Accept = line.size() % 2 == 0;
    bridge.Shell.Reason = line;
    bridge.Desktop.Separator = line.size() % 3 == 0 ? "\u066B" : ".";
    bridge.Registry.FailWrites = line.size() % 5 == 0;
    bridge.OpenDialog->Answers = {line};
    bridge.SaveDialog->Answers = {std::nullopt};
    bridge.Module.Arguments = {"--first", line};
    bridge.Post(line);
  };
  const auto whileOpen = [&] {
    if (!input.empty()) postNextLine();
  };
  bridge.OpenDialog->WhileOpen = whileOpen;
  bridge.SaveDialog->WhileOpen = whileOpen;
  while (!input.empty()) postNextLine();
  return 0;
}
