#pragma once
// The prompt for the application's own password, shown before the main window when the
// settings hold one.

#include "platform/linux/FormCorners.h"
#include "platform/linux/GLibHandles.h"
#include "runtime/ExeZipLoader.h"

#include <gtk/gtk.h>

#include <string>

namespace velarin::runtime {

// A small modal window with one masked edit box and no buttons: it closes by itself on the key
// release that completes the password; the close box cancels.
class TRequirePasswordForm {
public:
  TRequirePasswordForm(const std::string& caption, std::string password);
  ~TRequirePasswordForm();
  TRequirePasswordForm(const TRequirePasswordForm&) = delete;
  TRequirePasswordForm& operator=(const TRequirePasswordForm&) = delete;

  // Shows the window and waits; true when the password was typed, false when the user closed
  // the window. The window is gone when this returns.
  bool ShowModal();

private:
  enum class TModalResult { None, Ok, Cancel };

  void SetModalResult(TModalResult result);
  void PasswordEditKeyUp();
  static gboolean HandleKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean HandleDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);

  const std::string FPassword;
  TModalResult FModalResult = TModalResult::None;
  platform::TGObjectPtr<GtkWidget> FWindow;
  platform::TGObjectPtr<GtkWidget> FPasswordEdit;
  platform::TGlibPtr<GMainLoop, g_main_loop_unref> FModalLoop;
  platform::TFormCorners FCorners;
  platform::TSignalConnection FKeyRelease, FDeleteEvent;
};

// True when the settings hold no password or the user typed it; false when the user closed
// the prompt, which ends the start (exit code 0).
bool AskForPassword(const TStartupState& state);

}  // namespace velarin::runtime
