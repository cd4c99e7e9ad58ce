/*
 * Initialises GTK, which removes its own options from argc and argv.
 */
#include "platform/UserInterface.h"

#include <gtk/gtk.h>

namespace velarin::platform {

bool InitializeUserInterface(int& argc, char**& argv) { return gtk_init_check(&argc, &argv) != FALSE; }

}  // namespace velarin::platform
