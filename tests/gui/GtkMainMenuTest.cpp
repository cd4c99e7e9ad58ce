// The main window's menu bar drawn with GTK.

#include "GuiTestSupport.h"
#include "KeyEvents.h"

#include <gdk/gdkkeysyms.h>

#include "platform/linux/GtkMainMenu.h"

namespace velarin::gui {
namespace {

// Copies GTK's child list into a vector and frees the list; the widgets themselves get no extra
// reference.
std::vector<GtkWidget*> Children(GtkWidget* container) {
  std::vector<GtkWidget*> children;
  GList* list = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* child = list; child != nullptr; child = child->next) children.push_back(GTK_WIDGET(child->data));
  g_list_free(list);
  return children;
}

// The first widget of the type in the tree under `widget`, itself included.
GtkWidget* FindWidget(GtkWidget* widget, GType type) {
  // Depth first in child order, so the first match in that order is returned.
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  for (GtkWidget* child : Children(widget)) {
    if (GtkWidget* found = FindWidget(child, type)) return found;
  }
  return nullptr;
}

// A 32 by 32 PNG made by gdk-pixbuf.
std::string MakePng() {
  // A 32 by 32 image with alpha, filled with one colour. RenderBuildsTheItems gives its bytes as
  // the data for "MainMenuImg0".
  const platform::TGObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32));
  gdk_pixbuf_fill(pixbuf.get(), 0x3366ccff);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr));
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

TMenuEntry Leaf(std::int32_t id, const std::string& caption, bool enabled = true, int image = -1) {
  TMenuEntry entry;
  entry.Id = id;
  entry.Caption = caption;
  entry.Enabled = enabled;
  entry.ImageIndex = image;
  // The image name follows from the index, for example 0 gives "MainMenuImg0"; a negative index
  // gives no image.
  entry.ImageName = image >= 0 ? "MainMenuImg" + std::to_string(image) : "";
  entry.Clickable = true;
  return entry;
}

// A submenu opens its items instead of sending a click, so it is not clickable.
TMenuEntry Submenu(std::int32_t id, const std::string& caption, std::vector<TMenuEntry> items) {
  TMenuEntry entry = Leaf(id, caption);
  entry.Clickable = false;
  entry.Items = std::move(items);
  return entry;
}

class GtkMainMenuTest : public ::testing::Test {
protected:
  // The menu bar sits at the top and an entry fills the rest. The entry takes the focus, so key
  // tests start with the focus on the page.
  void SetUp() override {
    FWindow.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(FWindow.get()), 400, 300);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(FWindow.get()), box);
    gtk_box_pack_start(GTK_BOX(box), FMenu.Widget(), FALSE, FALSE, 0);
    // Stands for the page, which has the focus when the user reaches for the menu.
    FPage = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), FPage, TRUE, TRUE, 0);
    FMenu.OnClick = [this](std::int32_t id) { FClicks.push_back(id); };
    gtk_widget_show_all(FWindow.get());
    gtk_widget_grab_focus(FPage);
  }
  void TearDown() override {
    // The toplevel owns the bar and the entry, so destroying it removes both. Draining then runs
    // anything it queued.
    FWindow.reset();
    DrainMainContext();
  }

  GtkWidget* Bar() { return FMenu.Widget(); }
  GtkWidget* SubmenuOf(GtkWidget* item) { return gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)); }

  platform::TGtkMainMenu FMenu;
  TWindowPtr FWindow;
  GtkWidget* FPage = nullptr;
  std::vector<std::int32_t> FClicks;
};

// "&File" (id 10) holds Open (id 1, image 0), a "-" separator (id 0), a disabled item (id 3, image
// 0) and Exit (id 2). The top-level leaf "A&&B_c" (id 20) uses image 1, which RenderBuildsTheItems
// feeds bytes that are not an image.
const std::vector<TMenuEntry> kFileMenu = {
    Submenu(10, "&File", {Leaf(1, "&Open", true, 0), Leaf(0, "-"), Leaf(3, "Disabled", false, 0), Leaf(2, "E&xit")}),
    Leaf(20, "A&&B_c", true, 1),
};

TEST_F(GtkMainMenuTest, HiddenUntilTheFirstRenderThenShownEvenWhenEmpty) {
  // The bar stays hidden until the first Render. After that it stays visible even with no items,
  // and each Render replaces every item.
  EXPECT_FALSE(gtk_widget_get_visible(Bar()));
  FMenu.Render({}, {});
  EXPECT_TRUE(gtk_widget_get_visible(Bar()));
  EXPECT_TRUE(Children(Bar()).empty());
  FMenu.Render(kFileMenu, {});
  FMenu.Render({}, {});
  EXPECT_TRUE(gtk_widget_get_visible(Bar()));
  EXPECT_TRUE(Children(Bar()).empty());
}

TEST_F(GtkMainMenuTest, RenderBuildsTheItems) {
  FMenu.Render(kFileMenu, {{"MainMenuImg0", MakePng()}, {"MainMenuImg1", "not an image"}});
  const std::vector<GtkWidget*> top = Children(Bar());
  ASSERT_EQ(top.size(), 2u);

  // The "&" access marker becomes GTK's "_" mnemonic, so "&File" shows as "_File" with the
  // mnemonic key f.
  EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(top[0])), "_File");
  EXPECT_TRUE(gtk_menu_item_get_use_underline(GTK_MENU_ITEM(top[0])));
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(FindWidget(top[0], GTK_TYPE_LABEL))), GDK_KEY_f);
  // "&&" is a literal "&", and so is "_" in GTK's terms; undecodable data shows no image.
  GtkLabel* literal = GTK_LABEL(FindWidget(top[1], GTK_TYPE_LABEL));
  EXPECT_STREQ(gtk_label_get_text(literal), "A&B_c");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(literal), GDK_KEY_VoidSymbol);
  EXPECT_EQ(FindWidget(top[1], GTK_TYPE_IMAGE), nullptr);

  ASSERT_NE(SubmenuOf(top[0]), nullptr);
  const std::vector<GtkWidget*> file = Children(SubmenuOf(top[0]));
  ASSERT_EQ(file.size(), 4u);
  GtkWidget* image = FindWidget(file[0], GTK_TYPE_IMAGE);
  ASSERT_NE(image, nullptr);
  // The 32 pixel PNG is shown at 16 logical pixels: its surface size divided by the device scale
  // is 16, and that scale equals the widget's scale factor.
  ASSERT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_SURFACE);
  cairo_surface_t* surface = nullptr;
  g_object_get(image, "surface", &surface, nullptr);
  double scaleX = 0, scaleY = 0;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  EXPECT_EQ(cairo_image_surface_get_width(surface) / scaleX, 16);
  EXPECT_EQ(cairo_image_surface_get_height(surface) / scaleY, 16);
  EXPECT_EQ(scaleX, gtk_widget_get_scale_factor(Bar()));
  cairo_surface_destroy(surface);
  GtkLabel* open = GTK_LABEL(FindWidget(file[0], GTK_TYPE_LABEL));
  EXPECT_STREQ(gtk_label_get_label(open), "_Open");
  // The label's mnemonic points at the menu item itself, so the access key activates the item.
  EXPECT_EQ(gtk_label_get_mnemonic_widget(open), file[0]);

  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(file[1]));
  // A disabled entry makes the item insensitive, and its image follows.
  EXPECT_FALSE(gtk_widget_get_sensitive(file[2]));
  EXPECT_FALSE(gtk_widget_is_sensitive(FindWidget(file[2], GTK_TYPE_IMAGE)));
  EXPECT_TRUE(gtk_widget_get_sensitive(file[3]));
}

TEST_F(GtkMainMenuTest, ChoosingALeafCallsOnClickWithItsId) {
  FMenu.Render(kFileMenu, {});
  const std::vector<GtkWidget*> top = Children(Bar());
  const std::vector<GtkWidget*> file = Children(SubmenuOf(top[0]));
  // Only clickable leaves report: Exit gives 2 and the top-level leaf gives 20. The submenu parent
  // and the separator give nothing, and the ids arrive only after the main context is drained.
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(SubmenuOf(top[0])), file[3], TRUE);
  gtk_menu_item_activate(GTK_MENU_ITEM(top[1]));
  gtk_menu_item_activate(GTK_MENU_ITEM(top[0]));  // opens a submenu, is no command
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(Bar()));
  gtk_menu_item_activate(GTK_MENU_ITEM(file[1]));
  DrainMainContext();
  EXPECT_EQ(FClicks, (std::vector<std::int32_t>{2, 20}));
}

TEST_F(GtkMainMenuTest, TheClickHandlerMayRebuildTheMenu) {
  FMenu.Render(kFileMenu, {});
  // Each click rebuilds the menu as one "Again" leaf with id plus 100: the click on 2 builds 102,
  // then the click on 20 builds 120.
  FMenu.OnClick = [this](std::int32_t id) {
    FClicks.push_back(id);
    FMenu.Render({Leaf(id + 100, "Again")}, {});
  };
  const std::vector<GtkWidget*> top = Children(Bar());
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(SubmenuOf(top[0])), Children(SubmenuOf(top[0]))[3], TRUE);
  // The click on 20 is still reported even though Render has already removed its item. The single
  // leaf left afterwards is the one with id 120.
  gtk_menu_item_activate(GTK_MENU_ITEM(top[1]));  // its item is gone before this click runs
  DrainMainContext();
  ASSERT_EQ(Children(Bar()).size(), 1u);
  gtk_menu_item_activate(GTK_MENU_ITEM(Children(Bar())[0]));
  DrainMainContext();
  EXPECT_EQ(FClicks, (std::vector<std::int32_t>{2, 20, 120}));
}

TEST_F(GtkMainMenuTest, AltWithTheAccessKeyOpensTheMenuWhileThePageHasTheFocus) {
  FMenu.Render(kFileMenu, {});
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(Bar()); }));
  ASSERT_EQ(gtk_window_get_focus(GTK_WINDOW(FWindow.get())), FPage);
  GtkWidget* file = Children(Bar())[0];

  // Alt+F while the entry has the focus selects File and opens its submenu. Then x, the access key
  // of "E&xit", sends id 2 and closes the submenu.
  SendKey(FWindow.get(), GDK_KEY_f, GDK_MOD1_MASK, true);
  SendKey(FWindow.get(), GDK_KEY_f, GDK_MOD1_MASK, false);
  EXPECT_EQ(gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(Bar())), file);
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(SubmenuOf(file)); }));

  SendKey(FWindow.get(), GDK_KEY_x, GdkModifierType(0), true);
  ASSERT_TRUE(RunUntil([&] { return !FClicks.empty(); }));
  EXPECT_EQ(FClicks, (std::vector<std::int32_t>{2}));
  EXPECT_FALSE(gtk_widget_get_mapped(SubmenuOf(file)));
}

}  // namespace
}  // namespace velarin::gui
