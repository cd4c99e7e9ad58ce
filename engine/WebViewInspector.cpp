// WebKit's inspector in a window of its own: WebKit would otherwise dock it inside the
// application's window, below the page, where the page's own layout leaves it little room.

#include "engine/WebView.h"

namespace velarin::engine {

namespace {

gboolean DetachInspector(gpointer inspector) {
  webkit_web_inspector_detach(WEBKIT_WEB_INSPECTOR(inspector));
  return G_SOURCE_REMOVE;
}

}  // namespace

gboolean TWebView::HandleInspectorAttach(WebKitWebInspector* inspector, gpointer) {
  // Docked for a moment (an attachment WebKit is refused leaves the inspector nowhere), then
  // detached once WebKit has finished opening it: WebKit then shows it in its own window and
  // opens it there from then on.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, DetachInspector, g_object_ref(inspector), g_object_unref);
  return FALSE;
}

}  // namespace velarin::engine
