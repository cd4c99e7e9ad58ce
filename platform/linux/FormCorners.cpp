/*
 * Connects the widget's realize and unrealize signals to the form: on realize the form gets a
 * function applying a corner preference to this widget, and on unrealize it learns the native
 * window is gone.
 */
#include "platform/linux/FormCorners.h"

#include "platform/CornerPreference.h"

namespace velarin::platform {

TFormCorners::TFormCorners(GtkWidget* window)
    : FRealize(window, "realize", G_CALLBACK(HandleRealize), this),
      FUnrealize(window, "unrealize", G_CALLBACK(HandleUnrealize), this) {}

void TFormCorners::HandleRealize(GtkWidget* widget, gpointer self) {
  try {
    static_cast<TFormCorners*>(self)->FForm.WindowCreated(
        [widget](std::uint32_t preference) { ApplyCornerPreference(widget, preference); });
  } catch (...) {
    // Without the preference the window keeps the window manager's corners.
  }
}

void TFormCorners::HandleUnrealize(GtkWidget*, gpointer self) {
  static_cast<TFormCorners*>(self)->FForm.WindowDestroyed();
}

}  // namespace velarin::platform
