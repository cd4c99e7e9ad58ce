#pragma once
// The small busy window shown while the engine installer runs: a rounded 80 x 80 square in the
// settings' colour with an animated indicator, the busy cursor, and no way to close it.

#include "core/settings/ProjectIni.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/OwnedWindow.h"
#include "runtime/ActivityIndicator.h"

#include <gtk/gtk.h>

#include <string>

namespace velarin::runtime {

class TEdgeInstallerForm {
public:
  // settings: [App] InstallFormColor, InstallIndicatorColor, InstallIndicatorType.
  TEdgeInstallerForm(const TProjectIni& settings, const std::string& title);
  TEdgeInstallerForm(const TEdgeInstallerForm&) = delete;
  TEdgeInstallerForm& operator=(const TEdgeInstallerForm&) = delete;

  // Not modal: the caller keeps the main loop turning.
  void Show();

private:
  void FormCreate();
  static gboolean HandleDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean HandleDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void HandleRealize(GtkWidget* widget, gpointer self);

  platform::TOwnedWindow FWindow;
  GdkRGBA FBackground{};
  // Declared after the window: its tick callback goes while the window still exists.
  TActivityIndicator FIndicator;
  platform::TSignalConnection FDeleteEvent, FDraw, FRealize;
};

}  // namespace velarin::runtime
