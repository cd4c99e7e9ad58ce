#pragma once
// The main window's menu bar, drawn with GTK from the menu the page builds.

#include "core/menu/MenuModel.h"
#include "platform/linux/GLibHandles.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace velarin::platform {

class TGtkMainMenu final : public IMainMenuView {
public:
  TGtkMainMenu();
  ~TGtkMainMenu() override;
  TGtkMainMenu(const TGtkMainMenu&) = delete;
  TGtkMainMenu& operator=(const TGtkMainMenu&) = delete;

  // The GtkMenuBar, for the main window to pack above the page. Showing the whole window does
  // not show it: it appears at the first Render and stays from then on.
  GtkWidget* Widget() const { return FBar.get(); }

  // Rebuilds every item. Captions take "&" as the access key ("&&" for a literal "&"); Alt with
  // the key opens a top-level entry wherever the window's focus is.
  void Render(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images) override;

private:
  class TImageCache;
  void Rebuild();
  GtkWidget* MakeItem(const TMenuEntry& entry, TImageCache& images);
  static void HandleActivate(GtkMenuItem* item, gpointer self);
  static gboolean RunPendingClick(gpointer self);
  static void HandleScaleFactorChanged(GObject* bar, GParamSpec* property, gpointer self);

  TGObjectPtr<GtkWidget> FBar;
  // What the bar shows, kept to draw the images again when the screen's scale changes.
  std::vector<TMenuEntry> FEntries;
  std::vector<TMenuImage> FImages;
  // Clicks reach OnClick from the main loop once GTK has finished with the menu, so that a
  // handler may rebuild the menu (destroying the item that was chosen).
  std::deque<std::int32_t> FPendingClicks;
  guint FClickSource = 0;
  TSignalConnection FScaleFactorChanged;
};

}  // namespace velarin::platform
