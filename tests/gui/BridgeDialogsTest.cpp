// The script bridge's file dialogs and message box, answered from the main loop as a user would.

#include "GuiTestSupport.h"

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/linux/BridgeDesktop.h"
#include "platform/linux/GtkFileDialog.h"

namespace velarin::gui {
namespace {

using platform::TGtkFileDialog;
using TGString = platform::TGlibPtr<gchar, g_free>;

// Calls the action from the main loop, which keeps running under a modal dialog, until it
// says it is done.
class TPoller {
public:
  // Registers Tick every 20 ms with `this` as its data, so the poller must keep one address while
  // the source lives; copying is deleted for that reason.
  explicit TPoller(std::function<bool()> action)
      : FAction(std::move(action)), FSource(g_timeout_add(20, &TPoller::Tick, this)) {}
  // FSource is zero once Tick has returned G_SOURCE_REMOVE, so a finished source is not removed a
  // second time.
  ~TPoller() {
    if (FSource != 0) g_source_remove(FSource);
  }
  TPoller(const TPoller&) = delete;
  TPoller& operator=(const TPoller&) = delete;

private:
  // Runs from whatever loop is spinning, including the nested loop of a modal dialog; a false
  // answer keeps the source for the next 20 ms tick.
  static gboolean Tick(gpointer self) {
    auto* poller = static_cast<TPoller*>(self);
    if (!poller->FAction()) return G_SOURCE_CONTINUE;
    poller->FSource = 0;
    return G_SOURCE_REMOVE;
  }

  std::function<bool()> FAction;
  guint FSource;
};

// A new folder, removed with everything in it when this goes.
struct TTempFolder {
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velarin-dialog-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why the pattern lives in a writable
    // std::string.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    Path = std::filesystem::canonical(pattern).string();
  }
  ~TTempFolder() {
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Canonical resolves any symbolic link in the temporary directory, so paths built from Path
  // compare as whole strings with the paths the dialogs answer.
  std::string Path;
};

// The visible toplevel windows of that type.
std::vector<GtkWidget*> Shown(GType type) {
  std::vector<GtkWidget*> shown;
  // The list is freed, but the windows in it are not referenced by it, so only g_list_free is
  // needed.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      shown.push_back(GTK_WIDGET(item->data));
    }
  }
  g_list_free(toplevels);
  return shown;
}

// Takes a string GTK gave; null gives an empty text.
std::string Take(gchar* text) { return text != nullptr ? std::string(TGString(text).get()) : std::string(); }

TFileDialogOptions Options(const std::string& fileName, const std::string& title = {}) {
  TFileDialogOptions options;
  options.FileName = fileName;
  options.Title = title;
  return options;
}

std::vector<GtkWidget*> ShownFileDialogs() { return Shown(GTK_TYPE_FILE_CHOOSER_DIALOG); }

// The file dialog showing, once it has loaded its folder (it ignores an answer before that);
// null before.
GtkWidget* ReadyFileDialog() {
  const auto shown = ShownFileDialogs();
  // Exactly one dialog must be showing and its current folder must be known; otherwise the caller
  // polls again.
  if (shown.size() != 1 || Take(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(shown[0]))).empty()) {
    return nullptr;
  }
  return shown[0];
}

TEST(GtkFileDialogTest, CancelOpenEndsEveryDialogShowing) {
  TGtkFileDialog dialog(TGtkFileDialog::TKind::Save, [] { return nullptr; });
  // Starts as a value, so a nullopt afterwards proves the inner Execute ran and answered nothing.
  std::optional<std::string> inner = "not shown";
  TPoller cancel([&] {
    // Both dialogs must be up. openAnother's Tick is still blocked inside the inner Execute, so
    // this poller fires from the inner dialog's loop.
    if (ShownFileDialogs().size() < 2) return false;
    dialog.CancelOpen();
    return true;
  });
  // A second call while the first dialog shows, as the page may make.
  TPoller openAnother([&] {
    if (ShownFileDialogs().empty()) return false;
    inner = dialog.Execute(Options("inner.txt"));
    return true;
  });
  // The outer Execute runs the loop in which both pollers fire; CancelOpen must end the inner call
  // and this one.
  EXPECT_EQ(dialog.Execute(Options("outer.txt")), std::nullopt);
  EXPECT_EQ(inner, std::nullopt);
  // Lets pending hide and destroy work finish before checking that no file dialog is left visible.
  DrainMainContext();
  EXPECT_TRUE(ShownFileDialogs().empty());
}

TEST(GtkFileDialogTest, DestroyedWhileShowingEndsItsDialog) {
  auto dialog = std::make_unique<TGtkFileDialog>(TGtkFileDialog::TKind::Open, [] { return nullptr; });
  // The object is destroyed from inside its own Execute; the test expects that call still to
  // return no path.
  TPoller destroy([&] {
    if (ShownFileDialogs().empty()) return false;
    dialog.reset();
    return true;
  });
  EXPECT_EQ(dialog->Execute({}), std::nullopt);
}

TEST(GtkFileDialogTest, TheChosenPathIsReturnedAndItsFolderOpensNextTime) {
  const TTempFolder temp;
  const std::string& folder = temp.Path;
  const TWindowPtr window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  TGtkFileDialog dialog(TGtkFileDialog::TKind::Save, [&] { return GTK_WINDOW(window.get()); });

  std::string title;
  GtkWindow* parent = nullptr;
  bool modal = false;
  TPoller accept([&] {
    GtkWidget* shown = ReadyFileDialog();
    if (shown == nullptr) return false;
    title = gtk_window_get_title(GTK_WINDOW(shown));
    parent = gtk_window_get_transient_for(GTK_WINDOW(shown));
    modal = gtk_window_get_modal(GTK_WINDOW(shown));
    // Only the name is set; the folder comes from the folder of the FileName passed in, so the
    // answer is folder + "/chosen.txt".
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(shown), "chosen.txt");
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_ACCEPT);
    return true;
  });
  // The title, the parent from the callback and modality are read while the dialog shows and
  // checked after it closes.
  EXPECT_EQ(dialog.Execute(Options(folder + "/first.txt", "Export")), folder + "/chosen.txt");
  EXPECT_EQ(title, "Export");
  EXPECT_EQ(parent, GTK_WINDOW(window.get()));
  EXPECT_TRUE(modal);

  std::string nextFolder, nextName;
  TPoller look([&] {
    GtkWidget* shown = ReadyFileDialog();
    if (shown == nullptr) return false;
    nextFolder = Take(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(shown)));
    nextName = Take(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(shown)));
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_CANCEL);
    return true;
  });
  // A bare name is given this time; the dialog is expected to open in the folder chosen before and
  // to preset the name.
  EXPECT_EQ(dialog.Execute(Options("next.txt")), std::nullopt);
  EXPECT_EQ(nextFolder, folder);
  EXPECT_EQ(nextName, "next.txt");
}

TEST(GtkFileDialogTest, OpenSelectsTheGivenFileAndOffersTheFileTypesInOrder) {
  const TTempFolder temp;
  const std::string& folder = temp.Path;
  std::ofstream(folder + "/Photo.PNG") << "x";
  TGtkFileDialog dialog(TGtkFileDialog::TKind::Open, [] { return nullptr; });
  TFileDialogOptions options = Options(folder + "/Photo.PNG");
  options.FileTypes = {{"Images", "*.png;*.jpg"}, {"All files", "*.*"}};

  std::string selected;
  std::vector<std::string> filters;
  std::vector<std::string> shownByTheFirst;
  TPoller look([&] {
    GtkWidget* shown = ReadyFileDialog();
    if (shown == nullptr) return false;
    selected = Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(shown)));
    // The selection can arrive after the folder has loaded; an empty filename means polling again.
    if (selected.empty()) return false;
    GSList* list = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(shown));
    for (GSList* item = list; item != nullptr; item = item->next) {
      filters.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(item->data)));
    }
    for (const char* name : {"Photo.PNG", "notes.txt", "b.jpg"}) {
      // Only the display name is filled in, since the pattern filters here look at nothing else.
      GtkFileFilterInfo info{};
      info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
      info.display_name = name;
      // The first filter ("Images", "*.png;*.jpg") should let Photo.PNG through despite the
      // upper-case extension, keep notes.txt out and let b.jpg through.
      if (list != nullptr && gtk_file_filter_filter(GTK_FILE_FILTER(list->data), &info))
        shownByTheFirst.emplace_back(name);
    }
    // The filters stay owned by the chooser; only the list is freed.
    g_slist_free(list);
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_ACCEPT);
    return true;
  });
  EXPECT_EQ(dialog.Execute(options), folder + "/Photo.PNG");
  EXPECT_EQ(filters, (std::vector<std::string>{"Images", "All files"}));
  EXPECT_EQ(shownByTheFirst, (std::vector<std::string>{"Photo.PNG", "b.jpg"}));
}

// The text of the open dialog's location field ("Location:" after Ctrl+L) while it shows; empty
// when it is hidden.
std::string LocationText(GtkWidget* widget) {
  // The entry is found by its type name and searched for depth-first; a hidden entry gives "" so
  // the search goes on, and the first non-empty text wins.
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0) {
    return gtk_widget_is_visible(widget) ? gtk_entry_get_text(GTK_ENTRY(widget)) : "";
  }
  std::string text;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr && text.empty(); item = item->next) {
      text = LocationText(GTK_WIDGET(item->data));
    }
    g_list_free(children);
  }
  return text;
}

TEST(GtkFileDialogTest, OpenPresetsABareNameAndAnswersTheFileItNames) {
  const TTempFolder temp;
  const std::string& folder = temp.Path;
  std::ofstream(folder + "/first.txt") << "x";
  std::ofstream(folder + "/second.txt") << "x";
  TGtkFileDialog dialog(TGtkFileDialog::TKind::Open, [] { return nullptr; });
  TPoller acceptFirst([&] {
    GtkWidget* shown = ReadyFileDialog();
    if (shown == nullptr || Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(shown))).empty()) return false;
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_ACCEPT);
    return true;
  });
  ASSERT_EQ(dialog.Execute(Options(folder + "/first.txt")), folder + "/first.txt");

  // A bare name, in the folder last chosen: the location field holds it from the moment the
  // dialog shows, and opening takes it.
  std::string shownName;
  TPoller accept([&] {
    GtkWidget* shown = ReadyFileDialog();
    if (shown == nullptr) return false;
    shownName = LocationText(shown);
    // With an empty field the dialog is cancelled, so Execute answers nothing and the path check
    // fails instead of accepting without a name.
    gtk_dialog_response(GTK_DIALOG(shown), shownName.empty() ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_ACCEPT);
    return true;
  });
  EXPECT_EQ(dialog.Execute(Options("second.txt")), folder + "/second.txt");
  EXPECT_EQ(shownName, "second.txt");
}

TEST(GtkBridgeDesktopTest, ShowMessageWaitsForOk) {
  platform::TGtkBridgeDesktop desktop;
  std::string text, title;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  TPoller answer([&] {
    const auto shown = Shown(GTK_TYPE_MESSAGE_DIALOG);
    if (shown.empty()) return false;
    gchar* shownText = nullptr;
    // The "text" property comes back as a newly allocated string, which Take frees.
    g_object_get(shown[0], "text", &shownText, "message-type", &type, nullptr);
    text = Take(shownText);
    title = gtk_window_get_title(GTK_WINDOW(shown[0]));
    gtk_dialog_response(GTK_DIALOG(shown[0]), GTK_RESPONSE_OK);
    return true;
  });
  // Returns only after the poller has answered OK, so the values read from the dialog are checked
  // here.
  desktop.ShowMessage("Saved.");
  EXPECT_EQ(text, "Saved.");
  EXPECT_EQ(type, GTK_MESSAGE_INFO);
  EXPECT_EQ(title, g_get_application_name());
}

}  // namespace
}  // namespace velarin::gui
