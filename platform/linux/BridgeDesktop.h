#pragma once
// The script bridge's message box and regional settings on GTK.

#include "core/bridge/BridgePlatform.h"

#include <gtk/gtk.h>

#include <functional>

namespace velarin::platform {

class TGtkBridgeDesktop final : public IBridgeDesktop {
public:
  // parent: the window the message box belongs to, asked at each ShowMessage; it may give
  // null. Belonging to it keeps the box above it, also when it stays on top.
  explicit TGtkBridgeDesktop(std::function<GtkWindow*()> parent = {});

  // Titled with the application's name; returns when it was closed.
  void ShowMessage(const std::string& message) override;
  // From the numeric conventions of the C locale in force (the program adopts the user's at
  // start); "." when the locale has none.
  std::string DecimalSeparator() override;

private:
  std::function<GtkWindow*()> FParent;
};

}  // namespace velarin::platform
