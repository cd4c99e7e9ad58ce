/*
 * Keeps at most one CSS provider installed on the default screen at application priority.
 * ApplyStyle parses a sheet into a new provider and adds it, then removes the previous one through
 * ApplySystemStyle before storing the new one. ApplySystemStyle and the destructor take the
 * current sheet off and leave the theme alone.
 */
#include "platform/linux/GtkStyleEngine.h"

#include <iostream>

#include "platform/linux/OwnedWindow.h"
#include "resources/styles/EmbeddedStyles.h"

namespace velarin::platform {

namespace {

void ReportParsingError(GtkCssProvider*, GtkCssSection* section, GError* error, gpointer) noexcept {
  // GTK counts section lines from zero; the +1 gives the line number an editor shows.
  std::cerr << "velarin: style sheet line " << gtk_css_section_get_start_line(section) + 1 << ": " << error->message
            << '\n';
}

}  // namespace

TGtkStyleEngine::~TGtkStyleEngine() { ApplySystemStyle(); }

std::vector<TStyleResource> TGtkStyleEngine::StyleResources() { return resources::EmbeddedStyleResources(); }

void TGtkStyleEngine::ApplyStyle(const std::string& styleData) {
  TGObjectPtr<GtkCssProvider> provider = AdoptGObject(gtk_css_provider_new());
  g_signal_connect(provider.get(), "parsing-error", G_CALLBACK(ReportParsingError), nullptr);
  // Errors arrive through the signal; the result only repeats them.
  gtk_css_provider_load_from_data(provider.get(), styleData.data(), static_cast<gssize>(styleData.size()), nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The old provider is still in FProvider here, so the new sheet is added before the old one goes
  // and the screen never draws with neither.
  ApplySystemStyle();
  FProvider = std::move(provider);
}

void TGtkStyleEngine::ApplySystemStyle() {
  if (!FProvider) return;
  // At the end of the program the display may already be gone, and the screen's providers with it.
  if (GdkScreen* screen = gdk_screen_get_default()) {
    gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(FProvider.get()));
  }
  FProvider.reset();
}

void TGtkStyleEngine::ShowError(const std::string& message) {
  const TOwnedWindow dialog(
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", message.c_str()));
  gtk_dialog_add_button(GTK_DIALOG(dialog.get()), "Close", GTK_RESPONSE_CLOSE);
  const char* title = g_get_application_name();
  gtk_window_set_title(GTK_WINDOW(dialog.get()), title != nullptr ? title : "");
  gtk_window_set_position(GTK_WINDOW(dialog.get()), GTK_WIN_POS_CENTER);
  // The response is not read; the dialog is destroyed when it goes out of scope.
  gtk_dialog_run(GTK_DIALOG(dialog.get()));
}

}  // namespace velarin::platform
