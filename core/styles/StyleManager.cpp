/*
 * Keeps the embedded styles and which one is active. The first Names or TrySetStyle call reads
 * only each file's fields, keeps a copy of the compressed bytes for every accepted style, and
 * marks discovery done before throwing, so a later call neither rescans nor raises the same error
 * again. Activation inflates a style's data once, caches it and hands it to the engine.
 */
#include "core/styles/StyleManager.h"

#include "core/styles/StyleFile.h"

#include <algorithm>

namespace velarin {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameStyleName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool StyleNameLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Comparing folded bytes as unsigned puts non-ASCII bytes after ASCII ones; a name that is a
    // prefix of another sorts first.
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

void TStyleManager::DiscoverOnce() {
  if (FDiscovered) return;
  std::vector<std::string> failed;
  for (const TStyleResource& resource : FEngine.StyleResources()) {
    const std::optional<TStyleFileInfo> info = ReadStyleFileInfo(resource.Bytes);
    // The system look's name is taken too: a style under it could never be chosen.
    if (!info || info->Name.empty() || SameStyleName(info->Name, kSystemStyleName) || Find(info->Name) != nullptr) {
      failed.emplace_back(resource.ResourceName);
      continue;
    }
    FStyles.push_back({info->Name, std::string(resource.ResourceName), std::string(resource.Bytes), std::nullopt});
  }
  FDiscovered = true;
  if (failed.size() == 1) throw EStyleError("Unable to load style '" + failed.front() + "'");
  if (!failed.empty()) {
    std::string names;
    // Names are joined with bare commas, as in "A,B".
    for (const std::string& name : failed) names += (names.empty() ? "" : ",") + name;
    throw EStyleError("Unable to load styles: " + names);
  }
}

TStyleManager::TStyle* TStyleManager::Find(std::string_view name) {
  const auto found = std::find_if(FStyles.begin(), FStyles.end(),
                                  [&](const TStyle& style) { return SameStyleName(style.Name, name); });
  return found == FStyles.end() ? nullptr : &*found;
}

std::vector<std::string> TStyleManager::Names() {
  DiscoverOnce();
  std::vector<std::string> names{std::string(kSystemStyleName)};
  for (const TStyle& style : FStyles) names.push_back(style.Name);
  return names;
}

bool TStyleManager::TrySetStyle(const std::string& name, bool showError) {
  DiscoverOnce();
  if (SameStyleName(name, kSystemStyleName)) {
    if (FActive) {
      FEngine.ApplySystemStyle();
      FActive.reset();
    }
    return true;
  }
  TStyle* style = Find(name);
  if (style == nullptr) {
    if (showError) FEngine.ShowError("Style '" + name + "' not found");
    return false;
  }
  const std::size_t index = static_cast<std::size_t>(style - FStyles.data());
  // An empty FActive never equals an index, so coming from the system look the style is always
  // applied; otherwise it is applied again only on a real change.
  if (FActive == index) return true;
  if (!style->StyleData) {
    std::optional<TStyleFileContent> content = ReadStyleFile(style->Source);
    // Throwing before ApplyStyle keeps FActive as it was, and StyleData stays empty, so a later
    // activation inflates the file again.
    if (!content) throw EStyleError("Unable to load style '" + style->ResourceName + "'");
    style->StyleData = std::move(content->StyleData);
  }
  FEngine.ApplyStyle(*style->StyleData);
  FActive = index;
  return true;
}

std::string TStyleManager::ActiveName() const {
  return FActive ? FStyles[*FActive].Name : std::string(kSystemStyleName);
}

}  // namespace velarin
