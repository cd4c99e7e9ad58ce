/*
 * Builds synthetic GDK key events and dispatches them through gtk_main_do_event. The hardware key
 * code is filled in from the default display's keymap. SendKey relies on KeycodeOf and on the
 * toplevel already having a GdkWindow.
 */
#include "KeyEvents.h"

#include "platform/linux/GLibHandles.h"

namespace velarin::gui {

guint16 KeycodeOf(guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) &&
      count > 0) {
    // The first mapping listed for the key value is used. The key code is 0 when the keymap has
    // none.
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  return keycode;
}

void SendKey(GtkWidget* toplevel, guint keyval, GdkModifierType state, bool press) {
  // A static counter, so successive events get increasing time stamps starting at 1001.
  static guint32 time = 1000;
  const platform::TGlibPtr<GdkEvent, gdk_event_free> event(gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE));
  // A reference is taken because gdk_event_free releases the event's window.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(toplevel)));
  event->key.time = ++time;
  event->key.state = state;
  event->key.keyval = keyval;
  event->key.hardware_keycode = KeycodeOf(keyval);
  GdkDisplay* display = gdk_display_get_default();
  gdk_event_set_device(event.get(), gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event.get());
}

}  // namespace velarin::gui
