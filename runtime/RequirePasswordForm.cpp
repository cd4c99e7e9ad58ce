#include "runtime/RequirePasswordForm.h"

#include <iostream>
#include <utility>

namespace velarin::runtime {

namespace {

constexpr int kClientWidth = 308;
constexpr int kClientHeight = 71;
constexpr int kEditLeft = 24;
constexpr int kEditTop = 24;
constexpr int kEditWidth = 257;
constexpr int kEditHeight = 21;

// The key image beside the edit box; a theme without it leaves the box plain rather than
// showing a "missing image" picture.
void SetKeyImage(GtkEntry* edit) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  for (const char* name : {"dialog-password-symbolic", "dialog-password"}) {
    if (theme != nullptr && gtk_icon_theme_has_icon(theme, name)) {
      gtk_entry_set_icon_from_icon_name(edit, GTK_ENTRY_ICON_PRIMARY, name);
      gtk_entry_set_icon_activatable(edit, GTK_ENTRY_ICON_PRIMARY, FALSE);
      return;
    }
  }
}

}  // namespace

TRequirePasswordForm::TRequirePasswordForm(const std::string& caption, std::string password)
    : FPassword(std::move(password)),
      FWindow(platform::RefGObject(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      FPasswordEdit(platform::RefGObject(gtk_entry_new())),
      FModalLoop(g_main_loop_new(nullptr, FALSE)),
      FCorners(FWindow.get()) {
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  gtk_window_set_title(window, caption.c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_modal(window, TRUE);

  GtkWidget* client = gtk_fixed_new();
  gtk_widget_set_size_request(client, kClientWidth, kClientHeight);
  gtk_container_add(GTK_CONTAINER(window), client);

  GtkEntry* edit = GTK_ENTRY(FPasswordEdit.get());
  gtk_entry_set_visibility(edit, FALSE);
  gtk_entry_set_invisible_char(edit, '*');
  // Enter must not act: nothing is activated from the box.
  gtk_entry_set_activates_default(edit, FALSE);
  SetKeyImage(edit);
  gtk_widget_set_size_request(FPasswordEdit.get(), kEditWidth, kEditHeight);
  gtk_fixed_put(GTK_FIXED(client), FPasswordEdit.get(), kEditLeft, kEditTop);
  gtk_widget_grab_focus(FPasswordEdit.get());

  FKeyRelease =
      platform::TSignalConnection(FPasswordEdit.get(), "key-release-event", G_CALLBACK(HandleKeyRelease), this);
  FDeleteEvent = platform::TSignalConnection(FWindow.get(), "delete-event", G_CALLBACK(HandleDeleteEvent), this);
}

TRequirePasswordForm::~TRequirePasswordForm() {
  FKeyRelease.Disconnect();
  FDeleteEvent.Disconnect();
  gtk_widget_destroy(FWindow.get());
  // Let the display take the window away before the main window appears.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

bool TRequirePasswordForm::ShowModal() {
  gtk_widget_show_all(FWindow.get());
  if (FModalResult == TModalResult::None) g_main_loop_run(FModalLoop.get());
  gtk_widget_hide(FWindow.get());
  return FModalResult == TModalResult::Ok;
}

void TRequirePasswordForm::SetModalResult(TModalResult result) {
  // The first decision stands: a key release queued behind the close request changes nothing.
  if (FModalResult != TModalResult::None) return;
  FModalResult = result;
  g_main_loop_quit(FModalLoop.get());
}

void TRequirePasswordForm::PasswordEditKeyUp() {
  if (gtk_entry_get_text(GTK_ENTRY(FPasswordEdit.get())) == FPassword) SetModalResult(TModalResult::Ok);
}

gboolean TRequirePasswordForm::HandleKeyRelease(GtkWidget*, GdkEventKey*, gpointer self) {
  try {
    static_cast<TRequirePasswordForm*>(self)->PasswordEditKeyUp();
  } catch (...) {
    // A failed comparison leaves the prompt open; the user may type again or close it.
  }
  return FALSE;
}

gboolean TRequirePasswordForm::HandleDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<TRequirePasswordForm*>(self)->SetModalResult(TModalResult::Cancel);
  // The form destroys its window itself.
  return TRUE;
}

bool AskForPassword(const TStartupState& state) {
  std::string password = state.ProjectINI.ReadString("App", "Password", "");
  if (password.empty()) return true;
  if (!state.HaveDisplay) {
    std::cerr << state.AppName << " needs a display to ask for its password.\n";
    return false;
  }
  TRequirePasswordForm form(state.AppName, std::move(password));
  return form.ShowModal();
}

}  // namespace velarin::runtime
