#include "platform/linux/GtkFileDialog.h"

#include <algorithm>
#include <exception>

#include "platform/linux/FileMask.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/OwnedWindow.h"
#include "platform/linux/UncaughtErrors.h"

namespace velarin::platform {

namespace {

using TGString = TGlibPtr<gchar, g_free>;

gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer mask) noexcept {
  try {
    return info->display_name != nullptr && MatchesFileMask(info->display_name, static_cast<const char*>(mask));
  } catch (...) {
    ReportUncaughtError(std::current_exception());
    return FALSE;
  }
}

void AddFilters(GtkFileChooser* chooser, const std::vector<TFileTypeItem>& fileTypes) {
  for (const TFileTypeItem& fileType : fileTypes) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(filter, fileType.DisplayName.c_str());
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter, g_strdup(fileType.FileMask.c_str()),
                               g_free);
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

bool IsFolder(const char* path) { return g_file_test(path, G_FILE_TEST_IS_DIR); }

// A folder that is gone is left out: the chooser would report it in a message box of its own.
void OpenFolder(GtkFileChooser* chooser, const char* folder) {
  if (IsFolder(folder)) gtk_file_chooser_set_current_folder(chooser, folder);
}

// The open dialog has no call for a name to preset (gtk_file_chooser_set_current_name is for
// saving); its location field takes one through the signal that its Ctrl+L binding sends to the
// chooser widget inside the dialog.
void PresetOpenName(GtkFileChooser* dialog, const std::string& name) {
  GtkWidget* widget = nullptr;
  gtk_container_foreach(
      GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
      [](GtkWidget* child, gpointer found) {
        if (GTK_IS_FILE_CHOOSER_WIDGET(child)) *static_cast<GtkWidget**>(found) = child;
      },
      &widget);
  if (widget != nullptr) g_signal_emit_by_name(widget, "location-popup", name.c_str());
}

void PresetNameField(GtkFileChooser* chooser, bool save, const std::string& name) {
  if (name.empty()) return;
  if (save) {
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  } else {
    PresetOpenName(chooser, name);
  }
}

void PresetName(GtkFileChooser* chooser, TGtkFileDialog::TKind kind, const std::string& fileName,
                const std::string& lastFolder) {
  const bool save = kind == TGtkFileDialog::TKind::Save;
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) {
    if (!lastFolder.empty()) OpenFolder(chooser, lastFolder.c_str());
    PresetNameField(chooser, save, fileName);
    return;
  }
  const std::string folderPart = slash == 0 ? std::string("/") : fileName.substr(0, slash);
  const TGString folder(g_canonicalize_filename(folderPart.c_str(), nullptr));
  const std::string name = fileName.substr(slash + 1);
  const TGString path(g_build_filename(folder.get(), name.c_str(), nullptr));
  if (!save && !name.empty() && g_file_test(path.get(), G_FILE_TEST_EXISTS) && !IsFolder(path.get())) {
    gtk_file_chooser_set_filename(chooser, path.get());  // its folder, with the file selected
    return;
  }
  OpenFolder(chooser, folder.get());
  PresetNameField(chooser, save, name);
}

}  // namespace

TGtkFileDialog::TGtkFileDialog(TKind kind, std::function<GtkWindow*()> parent)
    : FKind(kind), FParent(std::move(parent)), FState(std::make_shared<TState>()) {}

TGtkFileDialog::~TGtkFileDialog() { CancelOpen(); }

std::optional<std::string> TGtkFileDialog::Execute(const TFileDialogOptions& options) {
  const bool save = FKind == TKind::Save;
  // Desktop dialogs show these when the page gives no title.
  const std::string title = !options.Title.empty() ? options.Title : save ? "Save As" : "Open";
  const TOwnedWindow dialog(gtk_file_chooser_dialog_new(
      title.c_str(), FParent ? FParent() : nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr));
  gtk_window_set_modal(GTK_WINDOW(dialog.get()), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog.get()), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  AddFilters(chooser, options.FileTypes);
  PresetName(chooser, FKind, options.FileName, FState->LastFolder);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, options.OverwritePrompt);

  // From here on only the shared state: this object may be destroyed while the dialog runs.
  const std::shared_ptr<TState> state = FState;
  state->Showing.push_back(dialog.get());
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog.get()));
  std::erase(state->Showing, dialog.get());
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  const TGString chosen(gtk_file_chooser_get_filename(chooser));
  if (!chosen) return std::nullopt;  // not a local file
  state->LastFolder = TGString(g_path_get_dirname(chosen.get())).get();
  return std::string(chosen.get());
}

void TGtkFileDialog::CancelOpen() {
  // A copy, as answering a dialog runs handlers that might change the list.
  const std::vector<GtkWidget*> showing = FState->Showing;
  for (GtkWidget* dialog : showing) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
}

}  // namespace velarin::platform
