#pragma once
// The browser control's own native window: a GtkLayout filling its parent, in which the engine
// places its web view at the controller's bounds.

#include "core/browser/BrowserPlatform.h"
#include "platform/linux/GLibHandles.h"

#include <gtk/gtk.h>

#include <functional>

namespace velarin::platform {

class TGtkControlWindow final : public IControlWindow {
public:
  // parent: the GtkContainer the layout is added to (expanding in both directions). Nothing is
  // created before the first Handle().
  explicit TGtkControlWindow(GtkWidget* parent);
  ~TGtkControlWindow() override;
  TGtkControlWindow(const TGtkControlWindow&) = delete;
  TGtkControlWindow& operator=(const TGtkControlWindow&) = delete;

  engine::TNativeWindow Handle() override;
  // The layout's allocation, at (0, 0); empty before Handle().
  engine::TRect ClientRect() override;
  // The layout and all its parents are visible.
  bool IsVisible() override;
  void Focus() override;
  // Runs the mnemonics and accelerators of the toplevel window for a key press. Key releases
  // are never shortcuts.
  bool IsShortcut(engine::TKeyEventKind kind, std::uint32_t virtualKey, std::int32_t keyData) override;

  // Called after the layout received a new size.
  std::function<void()> OnResize;
  // Called after the layout was mapped or unmapped (shown or hidden with its parents).
  std::function<void()> OnVisibilityChanged;
  // Called when the toplevel window is iconified, and when it is restored from that state.
  std::function<void()> OnMinimize;
  std::function<void()> OnRestore;

private:
  static void HandleSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static void HandleMapChanged(GtkWidget* widget, gpointer self);
  static void HandleHierarchyChanged(GtkWidget* widget, GtkWidget* previousToplevel, gpointer self);
  static gboolean HandleWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer data);
  void FollowToplevel();
  static void Notify(const std::function<void()>& callback) noexcept;

  TGObjectPtr<GtkWidget> FParent;
  TGObjectPtr<GtkWidget> FLayout;
  TGObjectPtr<GtkWidget> FToplevel;
  bool FIconified = false;
  TSignalConnection FSizeAllocate, FMap, FUnmap, FHierarchyChanged, FWindowState;
};

}  // namespace velarin::platform
