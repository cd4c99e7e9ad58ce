// The style file: any bytes read as a style or as nothing. Each input is tried twice, as a
// whole file and as the content of a well-formed stream, so the descriptive fields are reached
// without the fuzzer having to forge zlib streams. Both forms then go through the style set.

#include "core/styles/StyleFile.h"
#include "core/styles/StyleManager.h"
#include "core/text/Utf8.h"
#include "fuzz/FuzzCheck.h"
#include "tests/unit/StyleFakes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velarin;

class TRecordingEngine final : public IStyleEngine {
public:
  explicit TRecordingEngine(std::vector<TStyleResource> resources) : FResources(std::move(resources)) {}
  std::vector<TStyleResource> StyleResources() override { return FResources; }
  void ApplyStyle(const std::string& styleData) override { LastApplied = styleData; }
  void ApplySystemStyle() override { LastApplied.clear(); }
  void ShowError(const std::string&) override {}

  std::string LastApplied;

private:
  std::vector<TStyleResource> FResources;
};

void CheckFile(std::string_view file) {
  const std::optional<TStyleFileInfo> info = ReadStyleFileInfo(file);
  const std::optional<TStyleFileContent> content = ReadStyleFile(file);
  if (info) {
    FUZZ_CHECK(Utf8Sanitize(info->Name) == info->Name && Utf8Sanitize(info->Version) == info->Version);
  }
  // A file read whole has readable fields; the fields alone may be readable in a file whose
  // stream breaks later.
  if (content) {
    FUZZ_CHECK(info && content->Info.Name == info->Name && content->Info.Version == info->Version);
    FUZZ_CHECK(content->StyleData.size() <= kMaxStyleFileContent);
  }
}

// The file beside a sound style, under the names both carry.
void CheckStyleSet(std::string_view file) {
  static const std::string sound = test::StyleFile(u"Sound", "data");
  TRecordingEngine engine({{"SOUND", sound}, {"FUZZED", file}});
  TStyleManager manager(engine);
  std::vector<std::string> names;
  try {
    names = manager.Names();
  } catch (const EStyleError&) {
    names = manager.Names();  // discovery is done; the styles that could be read stay
  }
  FUZZ_CHECK(!names.empty() && names.front() == kSystemStyleName);
  FUZZ_CHECK(std::find(names.begin(), names.end(), "Sound") != names.end());
  for (const std::string& name : names) {
    const std::string before = manager.ActiveName();
    try {
      FUZZ_CHECK(manager.TrySetStyle(name, true));
      FUZZ_CHECK(SameStyleName(manager.ActiveName(), name));
    } catch (const EStyleError&) {
      // The fields were readable and the rest of the stream is not: nothing changed.
      FUZZ_CHECK(manager.ActiveName() == before);
    }
  }
  FUZZ_CHECK(!manager.TrySetStyle("\x01 no such style", true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string wrapped = test::StyleFile(bytes);
  for (const std::string_view file : {bytes, std::string_view(wrapped)}) {
    CheckFile(file);
    CheckStyleSet(file);
  }
  return 0;
}
