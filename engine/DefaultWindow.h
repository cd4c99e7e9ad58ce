#pragma once
// The window a page gets for window.open or a link with a target when the host leaves the
// request to the engine.

#include <webkit2/webkit2.h>

namespace velarin::engine {

// A new web view related to the given one (same context and settings, its own content manager:
// no message shim, no document scripts), in a new toplevel window that appears when the page is
// ready and is destroyed when the page closes it or the user does. GTK owns the window.
GtkWidget* OpenDefaultWindow(WebKitWebView* relatedView);

}  // namespace velarin::engine
