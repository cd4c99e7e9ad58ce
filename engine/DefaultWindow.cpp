/*
 * Builds the window a page gets when it opens a popup: a web view related to the opener, placed in
 * a new toplevel window of a default size and tied to that window by three signals. The window
 * shows itself on "ready-to-show", destroys itself on "close" and copies the page title into its
 * own title.
 */
#include "engine/DefaultWindow.h"

#include "platform/linux/GLibHandles.h"

namespace velarin::engine {
namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// A page without a title gives null, which becomes an empty window title.
void FollowTitle(GObject* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

}  // namespace

GtkWidget* OpenDefaultWindow(WebKitWebView* relatedView) {
  // A content manager of its own: the opener's holds the message channel and the host's
  // scripts, which no popup may reach whatever its address.
  const auto contentManager = platform::AdoptGObject(webkit_user_content_manager_new());
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedView, "settings",
                                            webkit_web_view_get_settings(relatedView), "user-content-manager",
                                            contentManager.get(), nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kDefaultWidth, kDefaultHeight);
  gtk_container_add(GTK_CONTAINER(window), view);
  // The window is passed as the connected object, so these handlers are dropped when it goes away;
  // G_CONNECT_SWAPPED passes the window, not the view, as the first argument.
  g_signal_connect_object(view, "ready-to-show", G_CALLBACK(gtk_widget_show_all), window, G_CONNECT_SWAPPED);
  g_signal_connect_object(view, "close", G_CALLBACK(gtk_widget_destroy), window, G_CONNECT_SWAPPED);
  g_signal_connect_object(view, "notify::title", G_CALLBACK(FollowTitle), window, GConnectFlags(0));
  // The view is returned, not the window; the window is its parent.
  return view;
}

}  // namespace velarin::engine
