// Visual style figures: discovery of the embedded styles (time and heap added: the compressed
// files only), and switching the style of an open window (the first activation inflates the
// style and parses its sheet; later ones reuse it), each until the window has redrawn. Run
// under a display: xvfb-run -a build/bin/bench_styles.

#include "core/styles/StyleManager.h"
#include "platform/linux/GtkStyleEngine.h"

#include <gtk/gtk.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>

namespace {

using TClock = std::chrono::steady_clock;

double MillisSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Runs the main loop until the window has handled everything the switch queued.
void Settle(GtkWidget* window) {
  gtk_widget_queue_draw(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gdk_display_sync(gdk_display_get_default());
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "bench_styles needs a display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const char* caption : {"_File", "_Edit", "_View", "_Help"}) {
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_mnemonic(caption));
  }
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_label_new("A window in the active style"), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  Settle(window);

  velarin::platform::TGtkStyleEngine engine;
  std::size_t compressed = 0;
  for (const auto& resource : engine.StyleResources()) compressed += resource.Bytes.size();

  velarin::TStyleManager manager(engine);
  const std::size_t heapBefore = mallinfo2().uordblks;
  auto start = TClock::now();
  const std::size_t names = manager.Names().size();
  const double discoveryMs = MillisSince(start);
  const std::size_t heapAdded = mallinfo2().uordblks - heapBefore;

  start = TClock::now();
  manager.TrySetStyle("Windows10 Dark", false);
  Settle(window);
  const double firstMs = MillisSince(start);
  manager.TrySetStyle("Obsidian", false);
  Settle(window);
  start = TClock::now();
  manager.TrySetStyle("Windows10 Dark", false);
  Settle(window);
  const double againMs = MillisSince(start);
  start = TClock::now();
  manager.TrySetStyle("Windows", false);
  Settle(window);
  const double systemMs = MillisSince(start);

  std::printf(
      "discovery of the embedded styles: %.2f ms, %zu names, heap %+.1f KiB (the files hold %.1f KiB "
      "compressed)\n",
      discoveryMs, names, heapAdded / 1024.0, compressed / 1024.0);
  std::printf(
      "switch of an open window until redrawn: %.1f ms the first time a style is activated, %.1f ms "
      "later, %.1f ms back to the system look\n",
      firstMs, againMs, systemMs);
  gtk_widget_destroy(window);
  return 0;
}
