#pragma once
// Visual styles on GTK: a style's data is a CSS sheet, installed for the whole screen above the
// theme, so every window of the program redraws in it.

#include "core/styles/StyleEngine.h"

#include <gtk/gtk.h>

#include "platform/linux/GLibHandles.h"

namespace velarin::platform {

class TGtkStyleEngine final : public IStyleEngine {
public:
  TGtkStyleEngine() = default;
  ~TGtkStyleEngine() override;
  TGtkStyleEngine(const TGtkStyleEngine&) = delete;
  TGtkStyleEngine& operator=(const TGtkStyleEngine&) = delete;

  std::vector<TStyleResource> StyleResources() override;
  // Replaces the sheet of the style applied before. Our sheets are generated with the program,
  // so a parsing error is a defect of the build: it is reported on standard error.
  void ApplyStyle(const std::string& styleData) override;
  void ApplySystemStyle() override;
  // A modal error box titled with the application's name.
  void ShowError(const std::string& message) override;

private:
  TGObjectPtr<GtkCssProvider> FProvider;
};

}  // namespace velarin::platform
