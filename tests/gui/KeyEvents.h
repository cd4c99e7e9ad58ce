#pragma once
// Key events made up for the tests, delivered the way GTK delivers real ones.

#include <gtk/gtk.h>

namespace velarin::gui {

// A key press or release on the toplevel window, through gtk_main_do_event (so that it is the
// current event and the window hands it to its focus widget). Each call has its own time stamp.
void SendKey(GtkWidget* toplevel, guint keyval, GdkModifierType state, bool press);

// The X11 key code of a key value on this display's keyboard map.
guint16 KeycodeOf(guint keyval);

}  // namespace velarin::gui
