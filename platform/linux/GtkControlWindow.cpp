/*
 * Gives the browser control a GtkLayout, made on first Handle() inside the parent, and turns its
 * GTK signals into the control's callbacks: size-allocate into OnResize, map and unmap into
 * OnVisibilityChanged, and the toplevel's iconified changes into OnMinimize and OnRestore. The
 * layout's hierarchy-changed signal keeps the watched toplevel current when the layout moves to
 * another window. Shortcut checks pass a key press to the toplevel's gtk_window_activate_key,
 * either the one GTK is dispatching or one built from the key message. Callbacks run through
 * Notify, so no exception leaves a GTK handler.
 */
#include "platform/linux/GtkControlWindow.h"

#include "platform/linux/UncaughtErrors.h"
#include "platform/linux/VirtualKeys.h"

namespace velarin::platform {
namespace {

using TEventPtr = TGlibPtr<GdkEvent, gdk_event_free>;

// The scan code sits from bit 16 up: for keyData 0x001E0001, (keyData >> 16) & 0x1FF gives 0x1E.
constexpr std::uint32_t kScanCodeShift = 16;
constexpr std::uint32_t kScanCodeMask = 0x1FF;  // the code and the extended-key flag
constexpr std::uint32_t kAltDownFlag = 1u << 29;
// Only these bits are copied from the keymap's state, so lock states such as GDK_LOCK_MASK never
// reach the built event.
constexpr auto kShortcutModifiers =
    static_cast<GdkModifierType>(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);

// The key press being handled right now, when it is the key in question: it carries the real
// modifier state. The control asks while the engine reports that very key.
TEventPtr CurrentKeyPress(std::uint32_t virtualKey) {
  // gtk_get_current_event hands over a copy, freed by TEventPtr; it is null when no event is being
  // dispatched.
  TEventPtr current(gtk_get_current_event());
  if (!current || current->type != GDK_KEY_PRESS) return nullptr;
  if (VirtualKeyFromKeyEvent(current->key) != virtualKey) return nullptr;
  return current;
}

// A key press made from the key message: the key code from its scan code (or the keyboard
// map), the modifiers from the keyboard's present state.
TEventPtr SynthesizedKeyPress(GtkWidget* toplevel, std::uint32_t virtualKey, std::uint32_t keyData) {
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (!window) return nullptr;
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);

  // A keycode of 0 counts as none found, both here and in the check below.
  guint keycode = KeycodeFromScanCode((keyData >> kScanCodeShift) & kScanCodeMask);
  const guint plainKeyval = KeyvalFromVirtualKey(virtualKey);
  if (keycode == 0 && plainKeyval != 0) {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The first hardware key that yields the unshifted keyval is taken; g_free also handles keys
    // left null.
    if (gdk_keymap_get_entries_for_keyval(keymap, plainKeyval, &keys, &count) && count > 0) keycode = keys[0].keycode;
    g_free(keys);
  }
  if (keycode == 0) return nullptr;

  auto state = static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(keymap) & kShortcutModifiers);
  // The message's Alt flag adds Alt even when the keymap does not report it as held.
  if ((keyData & kAltDownFlag) != 0) state = static_cast<GdkModifierType>(state | GDK_MOD1_MASK);
  guint keyval = 0;
  // Translating with the modifiers gives the keyval a real press would carry (a shifted symbol,
  // say); failing that, the unshifted one is used.
  if (!gdk_keymap_translate_keyboard_state(keymap, keycode, state, 0, &keyval, nullptr, nullptr, nullptr)) {
    keyval = plainKeyval;
  }

  TEventPtr event(gdk_event_new(GDK_KEY_PRESS));
  // The event holds its own reference on the window, dropped by gdk_event_free along with the
  // event.
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = state;
  event->key.keyval = keyval;
  event->key.hardware_keycode = static_cast<guint16>(keycode);
  gdk_event_set_device(event.get(), gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  return event;
}

}  // namespace

// The reference keeps the parent valid until the destructor's last use of it.
TGtkControlWindow::TGtkControlWindow(GtkWidget* parent) : FParent(RefGObject(parent)) {}

TGtkControlWindow::~TGtkControlWindow() {
  // No callback may run while the layout goes away.
  FSizeAllocate.Disconnect();
  FMap.Disconnect();
  FUnmap.Disconnect();
  FHierarchyChanged.Disconnect();
  FWindowState.Disconnect();
  if (FLayout) gtk_widget_destroy(FLayout.get());
}

engine::TNativeWindow TGtkControlWindow::Handle() {
  if (!FLayout) {
    // RefGObject sinks the new layout's floating reference, so this object keeps one beside the
    // parent's, and FLayout stays valid after gtk_widget_destroy.
    FLayout = RefGObject(gtk_layout_new(nullptr, nullptr));
    GtkWidget* layout = FLayout.get();
    gtk_widget_set_hexpand(layout, TRUE);
    gtk_widget_set_vexpand(layout, TRUE);
    gtk_widget_set_can_focus(layout, TRUE);
    FSizeAllocate = TSignalConnection(layout, "size-allocate", G_CALLBACK(HandleSizeAllocate), this);
    FMap = TSignalConnection(layout, "map", G_CALLBACK(HandleMapChanged), this);
    FUnmap = TSignalConnection(layout, "unmap", G_CALLBACK(HandleMapChanged), this);
    FHierarchyChanged = TSignalConnection(layout, "hierarchy-changed", G_CALLBACK(HandleHierarchyChanged), this);
    gtk_container_add(GTK_CONTAINER(FParent.get()), layout);
    gtk_widget_show(layout);
    // Called directly as well, so a toplevel already present is watched; a repeat for the same
    // toplevel returns at once.
    FollowToplevel();
  }
  return FLayout.get();
}

engine::TRect TGtkControlWindow::ClientRect() {
  if (!FLayout) return {};
  GtkAllocation allocation;
  gtk_widget_get_allocation(FLayout.get(), &allocation);
  // An allocation of 800 by 600 gives {0, 0, 800, 600}.
  return {0, 0, allocation.width, allocation.height};
}

bool TGtkControlWindow::IsVisible() { return FLayout && gtk_widget_is_visible(FLayout.get()); }

void TGtkControlWindow::Focus() {
  if (FLayout) gtk_widget_grab_focus(FLayout.get());
}

bool TGtkControlWindow::IsShortcut(engine::TKeyEventKind kind, std::uint32_t virtualKey, std::int32_t keyData) {
  if (kind != engine::TKeyEventKind::KeyDown && kind != engine::TKeyEventKind::SystemKeyDown) return false;
  if (!FLayout) return false;
  GtkWidget* toplevel = gtk_widget_get_toplevel(FLayout.get());
  // A layout not inside a GtkWindow has no accelerators to run.
  if (!gtk_widget_is_toplevel(toplevel) || !GTK_IS_WINDOW(toplevel)) return false;
  TEventPtr event = CurrentKeyPress(virtualKey);
  // A real press carries the true modifiers, so it is preferred over one built from keyData.
  if (!event) event = SynthesizedKeyPress(toplevel, virtualKey, static_cast<std::uint32_t>(keyData));
  return event && gtk_window_activate_key(GTK_WINDOW(toplevel), &event->key);
}

void TGtkControlWindow::FollowToplevel() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(FLayout.get());
  // Without a toplevel ancestor, gtk_widget_get_toplevel returns the topmost widget, which is
  // dropped here.
  if (!gtk_widget_is_toplevel(toplevel)) toplevel = nullptr;
  if (toplevel == FToplevel.get()) return;
  FWindowState.Disconnect();
  FToplevel.reset();
  // Reset so that a new toplevel, or none, never inherits the old window's state.
  FIconified = false;
  if (!toplevel) return;
  FToplevel = RefGObject(toplevel);
  if (GdkWindow* window = gtk_widget_get_window(toplevel)) {
    // Read now so the first window-state-event compares with the real state; an unrealized
    // toplevel counts as not iconified.
    FIconified = (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  }
  FWindowState = TSignalConnection(toplevel, "window-state-event", G_CALLBACK(HandleWindowState), this);
}

void TGtkControlWindow::Notify(const std::function<void()>& callback) noexcept {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    ReportUncaughtError(std::current_exception());
  }
}

void TGtkControlWindow::HandleSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  // Called on every size-allocate, without comparing against the previous size.
  Notify(static_cast<TGtkControlWindow*>(self)->OnResize);
}

void TGtkControlWindow::HandleMapChanged(GtkWidget*, gpointer self) {
  Notify(static_cast<TGtkControlWindow*>(self)->OnVisibilityChanged);
}

void TGtkControlWindow::HandleHierarchyChanged(GtkWidget*, GtkWidget*, gpointer self) {
  static_cast<TGtkControlWindow*>(self)->FollowToplevel();
}

gboolean TGtkControlWindow::HandleWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<TGtkControlWindow*>(data);
  // Returning FALSE lets other handlers see the event; changes not involving iconify, such as
  // maximizing, notify nothing.
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) == 0) return FALSE;
  const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  // Notifies only on a real change, so a second iconified report gives no second OnMinimize.
  if (iconified == self->FIconified) return FALSE;
  self->FIconified = iconified;
  Notify(iconified ? self->OnMinimize : self->OnRestore);
  return FALSE;
}

}  // namespace velarin::platform
