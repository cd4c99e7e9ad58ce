#pragma once
// Sends a window's corner preference every time its native window is made, as the program's
// own top-level windows do.

#include "core/ui/RoundedCorners.h"
#include "platform/linux/GLibHandles.h"

#include <gtk/gtk.h>

namespace velarin::platform {

class TFormCorners {
public:
  // The window must outlive this object.
  explicit TFormCorners(GtkWidget* window);
  TFormCorners(const TFormCorners&) = delete;
  TFormCorners& operator=(const TFormCorners&) = delete;

  Win11Forms::TForm& Form() { return FForm; }

private:
  static void HandleRealize(GtkWidget* widget, gpointer self);
  static void HandleUnrealize(GtkWidget* widget, gpointer self);

  Win11Forms::TForm FForm;
  TSignalConnection FRealize, FUnrealize;
};

}  // namespace velarin::platform
