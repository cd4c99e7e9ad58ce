#pragma once
// The application's main window: hosts the page host across its whole client area, takes its
// caption, size, placement, border, state and stacking from the settings, and lets the page
// decide whether it may close.

#include "core/ui/RoundedCorners.h"
#include "platform/linux/GLibHandles.h"
#include "runtime/BrowserForm.h"
#include "runtime/ExeZipLoader.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace velarin::runtime {

class TMainForm {
public:
  // state: the startup values, which outlive the window. arguments: the command line after the
  // program's path. Closing the window ends the main loop.
  TMainForm(const TStartupState& state, const std::vector<std::string>& arguments, IEngineLoader& loader,
            IUiQueue& queue);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Shows the window and runs the main loop until the window has closed.
  void Run();
  // The page asked for the application to close: from now on the window may close.
  void AppCloseRequest();

private:
  void FormCreate(const std::vector<std::string>& arguments);
  void ApplyWindowSettings();
  void ApplyBorderStyle(int borderStyle);
  bool FormCloseQuery();
  void FormClose();
  void EdgeBrowserDocumentTitleChanged(const std::string& documentTitle);
  static gboolean HandleDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void HandleRealize(GtkWidget* widget, gpointer self);
  static void HandleUnrealize(GtkWidget* widget, gpointer self);

  const TStartupState& FState;
  bool FCanClose = false;
  bool FClosed = false;
  platform::TGObjectPtr<GtkWidget> FWindow;
  std::unique_ptr<TBrowserForm> FBrowserForm;
  Win11Forms::TForm FCorners;
  platform::TSignalConnection FDeleteEvent, FRealize, FUnrealize;
};

}  // namespace velarin::runtime
