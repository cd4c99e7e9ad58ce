/*
 * Shows a modal GTK message box that offers at most a Yes and a Cancel button, and blocks in
 * gtk_dialog_run until it is answered.
 */
#include "platform/MessageDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace velarin {

namespace {

struct TWidgetDestroyer {
  void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};

}  // namespace

int ShowMessageDialog(const std::string& message, TMsgDlgType kind, const std::vector<TMsgDlgBtn>& buttons,
                      const std::vector<std::string>& captions, const std::string& title) {
  // Every kind other than Error shows as a question.
  const GtkMessageType type = kind == TMsgDlgType::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_QUESTION;
  std::unique_ptr<GtkWidget, TWidgetDestroyer> dialog(
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", message.c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog.get()), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog.get()), TRUE);

  // Buttons in the fixed order of the standard buttons, captions in creation order.
  std::size_t captionIndex = 0;
  auto caption = [&](const char* standard) {
    // Captions are taken in the order the buttons are added, Yes before Cancel. With buttons
    // {Cancel, Yes} and captions {"Save"}, Yes reads Save and Cancel keeps _Cancel, whose
    // underscore marks its access key.
    return captionIndex < captions.size() ? captions[captionIndex++] : std::string(standard);
  };
  const bool hasYes = std::find(buttons.begin(), buttons.end(), TMsgDlgBtn::Yes) != buttons.end();
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), TMsgDlgBtn::Cancel) != buttons.end();
  if (hasYes) gtk_dialog_add_button(GTK_DIALOG(dialog.get()), caption("_Yes").c_str(), GTK_RESPONSE_YES);
  if (hasCancel) gtk_dialog_add_button(GTK_DIALOG(dialog.get()), caption("_Cancel").c_str(), GTK_RESPONSE_CANCEL);
  if (hasYes) gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);

  const gint response = gtk_dialog_run(GTK_DIALOG(dialog.get()));
  // Any other response, such as closing the window, counts as Cancel; the dialog is destroyed on
  // return.
  return response == GTK_RESPONSE_YES ? mrYes : mrCancel;
}

}  // namespace velarin
