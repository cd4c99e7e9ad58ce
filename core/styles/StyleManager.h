#pragma once
// The program's set of visual styles: the system look, always present as "Windows", and the
// styles embedded in the program, entered under the display names their files carry. Exactly
// one style is active. Belongs to the user-interface thread.

#include "core/styles/StyleEngine.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velarin {

class EStyleError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kSystemStyleName = "Windows";

// Style names are ASCII; they match and sort without regard to ASCII case.
bool SameStyleName(std::string_view a, std::string_view b);
bool StyleNameLess(std::string_view a, std::string_view b);

class TStyleManager {
public:
  explicit TStyleManager(IStyleEngine& engine) : FEngine(engine) {}

  // Names() and TrySetStyle first find the embedded styles, once, keeping each file compressed:
  // a file that cannot be read, or whose name is taken, is left out and, after the others are
  // in, raises EStyleError naming it.

  // "Windows", then the embedded styles in the table's own order.
  std::vector<std::string> Names();
  // Activates the style whose name matches without regard to case, drawing every window in
  // it; false when there is none, after showing "Style '<name>' not found" when asked to. A
  // style is inflated when first activated; a file damaged beyond its fields raises EStyleError
  // then and leaves the active style as it was.
  bool TrySetStyle(const std::string& name, bool showError);
  // As written in the style's file; "Windows" for the system look.
  std::string ActiveName() const;

private:
  struct TStyle {
    std::string Name;
    std::string ResourceName;
    std::string Source;                    // the compressed file, copied
    std::optional<std::string> StyleData;  // inflated on first activation, then kept
  };

  void DiscoverOnce();
  TStyle* Find(std::string_view name);

  IStyleEngine& FEngine;
  bool FDiscovered = false;
  std::vector<TStyle> FStyles;
  std::optional<std::size_t> FActive;  // index into FStyles; none for the system look
};

}  // namespace velarin
