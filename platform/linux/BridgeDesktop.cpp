#include "platform/linux/BridgeDesktop.h"

#include <clocale>

#include "platform/Locale.h"
#include "platform/linux/OwnedWindow.h"

namespace velarin::platform {

TGtkBridgeDesktop::TGtkBridgeDesktop(std::function<GtkWindow*()> parent) : FParent(std::move(parent)) {}

void TGtkBridgeDesktop::ShowMessage(const std::string& message) {
  const TOwnedWindow dialog(gtk_message_dialog_new(FParent ? FParent() : nullptr,
                                                   GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                   GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", message.c_str()));
  const char* title = g_get_application_name();
  gtk_window_set_title(GTK_WINDOW(dialog.get()), title != nullptr ? title : "");
  gtk_window_set_position(GTK_WINDOW(dialog.get()), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog.get()));
}

// The whole separator, in the locale's character set, converted: one character may be several
// bytes, in UTF-8 or in a legacy multi-byte set.
std::string TGtkBridgeDesktop::DecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
  return point != nullptr && point[0] != '\0' ? DecodeLocaleText(point) : std::string(".");
}

}  // namespace velarin::platform
