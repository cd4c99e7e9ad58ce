#include "platform/linux/GtkMainMenu.h"

#include "platform/linux/UncaughtErrors.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace velarin::platform {

namespace {

constexpr int kImageSize = 16;  // logical pixels
constexpr const char* kEntryIdKey = "velarin-menu-entry-id";

using TSurfacePtr = TGlibPtr<cairo_surface_t, cairo_surface_destroy>;

// "&" marks the access key and "&&" is a literal "&"; GTK marks it with "_" and needs "__"
// for a literal "_". A lone "&" at the end marks nothing and is dropped.
std::string MnemonicLabel(const std::string& caption) {
  std::string label;
  label.reserve(caption.size() + 4);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '_') {
      label += "__";
    } else if (c != '&') {
      label += c;
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      label += '&';
      ++i;
    } else if (i + 1 < caption.size()) {
      label += '_';
    }
  }
  return label;
}

TGObjectPtr<GdkPixbuf> DecodeImage(const std::string& bytes) {
  const auto loader = AdoptGObject(gdk_pixbuf_loader_new());
  // A failed write closes the loader itself; only a successful one needs closing here.
  if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  return pixbuf == nullptr ? nullptr : TGObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// The image fitted into the square of the image size, for a screen of the given scale.
TSurfacePtr MakeSurface(GdkPixbuf* pixbuf, int scale) {
  const int size = kImageSize * scale;
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int longest = std::max(width, height);
  const int scaledWidth = std::max(1, width * size / longest);
  const int scaledHeight = std::max(1, height * size / longest);
  TGObjectPtr<GdkPixbuf> scaled;
  if (scaledWidth != width || scaledHeight != height) {
    scaled = AdoptGObject(gdk_pixbuf_scale_simple(pixbuf, scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    if (!scaled) return nullptr;
    pixbuf = scaled.get();
  }
  return TSurfacePtr(gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr));
}

// An image beside the label; GtkImageMenuItem, which did this, is deprecated.
GtkWidget* MakeItemWithImage(const std::string& label, cairo_surface_t* surface) {
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* text = gtk_accel_label_new("");
  gtk_label_set_text_with_mnemonic(GTK_LABEL(text), label.c_str());
  gtk_label_set_mnemonic_widget(GTK_LABEL(text), item);
  gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(text), item);
  gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_surface(surface), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), text, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(item), box);
  return item;
}

}  // namespace

// The images of one rebuild, each decoded once and made for the bar's scale on first use.
class TGtkMainMenu::TImageCache {
public:
  TImageCache(const std::vector<TMenuImage>& images, int scale)
      : FImages(images), FScale(scale), FSurfaces(images.size()) {}

  // nullptr for an index outside the images and for data that cannot be decoded.
  cairo_surface_t* Surface(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= FImages.size()) return nullptr;
    std::optional<TSurfacePtr>& surface = FSurfaces[static_cast<std::size_t>(index)];
    if (!surface) {
      const TGObjectPtr<GdkPixbuf> pixbuf = DecodeImage(FImages[static_cast<std::size_t>(index)].Bytes);
      surface = pixbuf ? MakeSurface(pixbuf.get(), FScale) : nullptr;
    }
    return surface->get();
  }

private:
  const std::vector<TMenuImage>& FImages;
  int FScale;
  std::vector<std::optional<TSurfacePtr>> FSurfaces;
};

TGtkMainMenu::TGtkMainMenu() : FBar(RefGObject(gtk_menu_bar_new())) {
  gtk_widget_set_no_show_all(FBar.get(), TRUE);
  FScaleFactorChanged =
      TSignalConnection(FBar.get(), "notify::scale-factor", G_CALLBACK(HandleScaleFactorChanged), this);
}

TGtkMainMenu::~TGtkMainMenu() {
  if (FClickSource != 0) g_source_remove(FClickSource);
  FScaleFactorChanged.Disconnect();
  gtk_widget_destroy(FBar.get());
}

void TGtkMainMenu::Render(const std::vector<TMenuEntry>& entries, const std::vector<TMenuImage>& images) {
  FEntries = entries;
  FImages = images;
  Rebuild();
}

void TGtkMainMenu::Rebuild() {
  GtkWidget* bar = FBar.get();
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* child = children; child != nullptr; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);

  TImageCache images(FImages, gtk_widget_get_scale_factor(bar));
  for (const TMenuEntry& entry : FEntries) gtk_menu_shell_append(GTK_MENU_SHELL(bar), MakeItem(entry, images));
  gtk_widget_show(bar);
}

GtkWidget* TGtkMainMenu::MakeItem(const TMenuEntry& entry, TImageCache& images) {
  GtkWidget* item = nullptr;
  if (entry.Caption == "-") {
    item = gtk_separator_menu_item_new();
  } else {
    const std::string label = MnemonicLabel(entry.Caption);
    cairo_surface_t* surface = images.Surface(entry.ImageIndex);
    item = surface != nullptr ? MakeItemWithImage(label, surface) : gtk_menu_item_new_with_mnemonic(label.c_str());
    if (!entry.Items.empty()) {
      GtkWidget* submenu = gtk_menu_new();
      for (const TMenuEntry& child : entry.Items) {
        gtk_menu_shell_append(GTK_MENU_SHELL(submenu), MakeItem(child, images));
      }
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    } else if (entry.Clickable) {
      g_object_set_data(G_OBJECT(item), kEntryIdKey, GINT_TO_POINTER(entry.Id));
      g_signal_connect(item, "activate", G_CALLBACK(HandleActivate), this);
    }
  }
  // An insensitive item draws its label and image greyed.
  gtk_widget_set_sensitive(item, entry.Enabled);
  gtk_widget_show_all(item);
  return item;
}

void TGtkMainMenu::HandleActivate(GtkMenuItem* item, gpointer self) {
  auto& menu = *static_cast<TGtkMainMenu*>(self);
  try {
    menu.FPendingClicks.push_back(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kEntryIdKey)));
  } catch (...) {
    ReportUncaughtError(std::current_exception());
    return;
  }
  if (menu.FClickSource == 0) menu.FClickSource = g_idle_add(RunPendingClick, self);
}

gboolean TGtkMainMenu::RunPendingClick(gpointer self) {
  auto& menu = *static_cast<TGtkMainMenu*>(self);
  const std::int32_t id = menu.FPendingClicks.front();
  menu.FPendingClicks.pop_front();
  const bool more = !menu.FPendingClicks.empty();
  if (!more) menu.FClickSource = 0;
  // Nothing of the menu is touched after the handler, which may rebuild or even destroy it
  // (the destructor then removes this source).
  try {
    const std::function<void(std::int32_t)> onClick = menu.OnClick;
    if (onClick) onClick(id);
  } catch (...) {
    ReportUncaughtError(std::current_exception());
  }
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void TGtkMainMenu::HandleScaleFactorChanged(GObject*, GParamSpec*, gpointer self) {
  auto& menu = *static_cast<TGtkMainMenu*>(self);
  // Nothing to redraw before the first Render.
  if (!gtk_widget_get_visible(menu.FBar.get())) return;
  try {
    menu.Rebuild();
  } catch (...) {
    ReportUncaughtError(std::current_exception());
  }
}

}  // namespace velarin::platform
