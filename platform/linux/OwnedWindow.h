#pragma once
// A dialog window made, run and destroyed by one piece of code.

#include <gtk/gtk.h>

#include "platform/linux/GLibHandles.h"

namespace velarin::platform {

// Destroys the window when it goes. Its own reference keeps the memory valid until then even
// when GTK destroyed the window first (its parent took it along), so code that runs after a
// nested main loop may still use the pointer.
class TOwnedWindow {
public:
  explicit TOwnedWindow(GtkWidget* window) : FWindow(RefGObject(window)) {}
  ~TOwnedWindow() { gtk_widget_destroy(FWindow.get()); }
  TOwnedWindow(const TOwnedWindow&) = delete;
  TOwnedWindow& operator=(const TOwnedWindow&) = delete;

  GtkWidget* get() const { return FWindow.get(); }

private:
  TGObjectPtr<GtkWidget> FWindow;
};

}  // namespace velarin::platform
