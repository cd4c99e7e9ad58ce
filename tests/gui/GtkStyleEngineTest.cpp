// Visual styles on GTK: every embedded sheet is valid CSS, a style repaints the windows, and
// popup menus keep the system look under every style.

#include "GuiTestSupport.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <sstream>

#include "core/styles/StyleFile.h"
#include "platform/linux/GtkStyleEngine.h"

namespace velarin::gui {
namespace {

using platform::TGtkStyleEngine;

struct TPixel {
  // Channels run from 0 to 255 and alpha defaults to opaque. The defaulted == lets EXPECT_EQ
  // compare pixels, and the << below prints them in failures.
  int R = 0, G = 0, B = 0, A = 255;
  bool operator==(const TPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPixel& pixel) {
  return out << "rgba(" << pixel.R << "," << pixel.G << "," << pixel.B << "," << pixel.A << ")";
}

TPixel ToPixel(const GdkRGBA& color) {
  // Rounds GTK's 0 to 1 channels to 0 to 255; for example 0.5 becomes lround(127.5) = 128.
  const auto channel = [](double value) { return static_cast<int>(std::lround(value * 255)); };
  return {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
}

// What the style in force gives a widget: its background and its text colour.
std::pair<TPixel, TPixel> StyleColors(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA* background = nullptr;
  // The background is read for the widget's current state. GTK returns a copy, which is freed
  // below.
  gtk_style_context_get(context, gtk_style_context_get_state(context), GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &background,
                        nullptr);
  GdkRGBA text;
  gtk_style_context_get_color(context, gtk_style_context_get_state(context), &text);
  const TPixel backgroundPixel = ToPixel(*background);
  gdk_rgba_free(background);
  return {backgroundPixel, ToPixel(text)};
}

// Loads every style resource the engine offers and unwraps it with ReadStyleFile. A resource that
// does not read counts as a failure and is left out of the result.
std::vector<std::pair<std::string, std::string>> EmbeddedSheets() {
  std::vector<std::pair<std::string, std::string>> sheets;
  TGtkStyleEngine engine;
  for (const TStyleResource& resource : engine.StyleResources()) {
    const std::optional<TStyleFileContent> content = ReadStyleFile(resource.Bytes);
    EXPECT_TRUE(content) << resource.ResourceName;
    if (content) sheets.emplace_back(resource.ResourceName, content->StyleData);
  }
  return sheets;
}

TEST(GtkStyleEngineTest, EveryEmbeddedSheetParsesWithoutError) {
  const auto sheets = EmbeddedSheets();
  // 39 style resources are expected, and each must read. Each sheet is loaded into a fresh
  // provider, and every parsing error is collected as "line N: message", with GTK's zero-based
  // start line turned one-based.
  EXPECT_EQ(sheets.size(), 39u);
  for (const auto& [resourceName, sheet] : sheets) {
    std::vector<std::string> errors;
    const auto provider = platform::AdoptGObject(gtk_css_provider_new());
    const platform::TSignalConnection connection(
        provider.get(), "parsing-error",
        G_CALLBACK(+[](GtkCssProvider*, GtkCssSection* section, GError* error, gpointer errors) {
          static_cast<std::vector<std::string>*>(errors)->push_back(
              "line " + std::to_string(gtk_css_section_get_start_line(section) + 1) + ": " + error->message);
        }),
        &errors);
    gtk_css_provider_load_from_data(provider.get(), sheet.data(), static_cast<gssize>(sheet.size()), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{}) << resourceName;
  }
}

gboolean CountDraw(GtkWidget*, cairo_t*, gpointer count) {
  // Returning FALSE lets drawing continue. Because the handler is connected after the default one,
  // FDraws counts finished draws.
  ++*static_cast<int*>(count);
  return FALSE;
}

// A window drawn off screen; a message dialog and a menu bar; and a menu of the kind the menu
// bar drops down.
class GtkStyleEngineDrawTest : public ::testing::Test {
protected:
  // Waiting for the first draw ensures Centre reads a painted window. The dialog and the menu bar
  // are never shown; their style contexts still give colours.
  void SetUp() override {
    FWindow.reset(gtk_offscreen_window_new());
    gtk_window_set_default_size(GTK_WINDOW(FWindow.get()), 64, 48);
    FDrawn = platform::TSignalConnection(FWindow.get(), "draw", G_CALLBACK(CountDraw), &FDraws, G_CONNECT_AFTER);
    gtk_widget_show_all(FWindow.get());
    ASSERT_TRUE(RunUntil([&] { return FDraws > 0; }));
    FDialog.reset(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "x"));
    FMenuBar = platform::RefGObject(gtk_menu_bar_new());
    FMenu = platform::RefGObject(gtk_menu_new());
    FMenuItem = gtk_menu_item_new_with_label("Open");
    gtk_menu_shell_append(GTK_MENU_SHELL(FMenu.get()), FMenuItem);
  }
  void TearDown() override {
    FDrawn.Disconnect();
    FWindow.reset();
    FDialog.reset();
    FMenu.reset();
    DrainMainContext();
  }

  TPixel Centre() {
    const platform::TGObjectPtr<GdkPixbuf> pixbuf(gtk_offscreen_window_get_pixbuf(GTK_OFFSCREEN_WINDOW(FWindow.get())));
    // The centre pixel's offset is row times rowstride plus column times channels, so 64 by 48
    // gives row 24, column 32. The ptrdiff_t math keeps large products out of int, and a
    // three-channel pixbuf counts as opaque.
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const guchar* pixel =
        gdk_pixbuf_get_pixels(pixbuf.get()) +
        std::ptrdiff_t{gdk_pixbuf_get_height(pixbuf.get()) / 2} * gdk_pixbuf_get_rowstride(pixbuf.get()) +
        std::ptrdiff_t{gdk_pixbuf_get_width(pixbuf.get()) / 2} * channels;
    return {pixel[0], pixel[1], pixel[2], channels == 4 ? pixel[3] : 255};
  }
  // The centre after the window has drawn itself again, as a change of style makes it do.
  TPixel RedrawnCentre() {
    const int draws = FDraws;
    // When no redraw comes, the result is -1 in every channel, which no real pixel has, so any
    // comparison with it fails.
    if (!RunUntil([&] { return FDraws > draws; })) return {-1, -1, -1, -1};
    return Centre();
  }

  // The backgrounds of the dialog and the menu bar.
  std::vector<TPixel> StyledColors() { return {StyleColors(FDialog.get()).first, StyleColors(FMenuBar.get()).first}; }
  // The menu's window and the menu behind its items, and an item's text.
  std::vector<TPixel> MenuColors() {
    // A menu's toplevel is the popup window GTK made for it, so both the popup and the menu itself
    // are checked.
    return {StyleColors(gtk_widget_get_toplevel(FMenu.get())).first, StyleColors(FMenu.get()).first,
            StyleColors(FMenuItem).second};
  }

  TWindowPtr FWindow;
  platform::TSignalConnection FDrawn;
  int FDraws = 0;
  TWindowPtr FDialog;
  platform::TGObjectPtr<GtkWidget> FMenuBar;
  platform::TGObjectPtr<GtkWidget> FMenu;
  GtkWidget* FMenuItem = nullptr;
};

TEST_F(GtkStyleEngineDrawTest, AStyleRepaintsTheWindowAndTheSystemLookComesBack) {
  TGtkStyleEngine engine;
  const TPixel system = Centre();

  engine.ApplyStyle("window.background { background-color: #204080; }");
  // A sheet that sets the window background shows exactly #204080 at the centre.
  EXPECT_EQ(RedrawnCentre(), (TPixel{0x20, 0x40, 0x80}));
  // One sheet at a time: the next replaces it.
  engine.ApplyStyle("window { color: red; }");
  EXPECT_EQ(RedrawnCentre(), system);
  engine.ApplyStyle("window.background { background-color: #E0C000; }");
  EXPECT_EQ(RedrawnCentre(), (TPixel{0xE0, 0xC0, 0x00}));
  // Dropping the applied sheet brings the system look back.
  engine.ApplySystemStyle();
  EXPECT_EQ(RedrawnCentre(), system);
}

TEST_F(GtkStyleEngineDrawTest, EveryStyleDrawsWindowsItsOwnWayAndLeavesPopupMenusAlone) {
  TGtkStyleEngine engine;
  const TPixel system = Centre();
  const auto systemStyled = StyledColors();
  const auto systemMenu = MenuColors();
  // Each printed colour maps to the style that drew it first. A second style with the same colour
  // makes emplace fail, and the message names both styles.
  std::map<std::string, std::string> drawnBy;  // window colour -> style
  for (const auto& [resourceName, sheet] : EmbeddedSheets()) {
    engine.ApplyStyle(sheet);
    const TPixel drawn = RedrawnCentre();
    EXPECT_NE(drawn, system) << resourceName;
    std::ostringstream colour;
    colour << drawn;
    EXPECT_TRUE(drawnBy.emplace(colour.str(), resourceName).second)
        << resourceName << " draws like " << drawnBy[colour.str()];
    const auto styled = StyledColors();
    EXPECT_NE(styled[0], systemStyled[0]) << resourceName;
    EXPECT_NE(styled[1], systemStyled[1]) << resourceName;
    // Under every style, the popup window, the menu and the item text keep their system colours.
    EXPECT_EQ(MenuColors(), systemMenu) << resourceName;
  }
}

// What the error box showed, read from the main loop that runs under it; its button is then
// pressed as a user would.
struct TShownError {
  bool Answered = false;
  std::string Text, Title;
  GtkMessageType Type = GTK_MESSAGE_OTHER;
  std::vector<std::string> Buttons;
};

// gtk_container_forall also visits internal children, so the dialog's own action buttons are
// found.
void CollectButtons(GtkWidget* widget, gpointer buttons) {
  if (GTK_IS_BUTTON(widget)) {
    static_cast<std::vector<GtkWidget*>*>(buttons)->push_back(widget);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), CollectButtons, buttons);
  }
}

// Polls until a message dialog is visible and keeps the timer running until then. It then records
// the text, type, title and button labels, clicks the first button and removes itself.
gboolean AnswerErrorBox(gpointer data) {
  GtkWidget* box = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window)) box = window;
  }
  g_list_free(toplevels);
  if (box == nullptr) return G_SOURCE_CONTINUE;

  auto* shown = static_cast<TShownError*>(data);
  gchar* text = nullptr;
  g_object_get(box, "text", &text, "message-type", &shown->Type, nullptr);
  shown->Text = text != nullptr ? text : "";
  g_free(text);
  shown->Title = gtk_window_get_title(GTK_WINDOW(box));
  std::vector<GtkWidget*> buttons;
  gtk_container_forall(GTK_CONTAINER(box), CollectButtons, &buttons);
  for (GtkWidget* button : buttons) shown->Buttons.emplace_back(gtk_button_get_label(GTK_BUTTON(button)));
  shown->Answered = true;
  if (!buttons.empty()) gtk_button_clicked(GTK_BUTTON(buttons.front()));
  return G_SOURCE_REMOVE;
}

TEST(GtkStyleEngineTest, ShowErrorWaitsForItsOnlyButton) {
  TGtkStyleEngine engine;
  TShownError shown;
  // The timer is set before ShowError, which returns only after its button is pressed. If
  // ShowError returns without the timer answering, the source is removed so it cannot fire later
  // with a pointer to this frame's data.
  const guint answer = g_timeout_add(20, AnswerErrorBox, &shown);
  engine.ShowError("Style 'Nope' not found");
  if (!shown.Answered) g_source_remove(answer);
  EXPECT_TRUE(shown.Answered);
  EXPECT_EQ(shown.Text, "Style 'Nope' not found");
  EXPECT_EQ(shown.Type, GTK_MESSAGE_ERROR);
  // The dialog's title is the application name, and it offers one button labelled "Close".
  EXPECT_EQ(shown.Title, g_get_application_name());
  EXPECT_EQ(shown.Buttons, std::vector<std::string>{"Close"});
}

}  // namespace
}  // namespace velarin::gui
