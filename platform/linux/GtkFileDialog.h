#pragma once
// The open and save dialogs of the script bridge on GTK.

#include "core/bridge/BridgePlatform.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

namespace velarin::platform {

class TGtkFileDialog final : public IFileDialog {
public:
  enum class TKind { Open, Save };

  // parent: the window the dialog is modal to, asked at each Execute; it may give null.
  TGtkFileDialog(TKind kind, std::function<GtkWindow*()> parent);
  // Ends the dialogs still showing, as CancelOpen does.
  ~TGtkFileDialog() override;
  TGtkFileDialog(const TGtkFileDialog&) = delete;
  TGtkFileDialog& operator=(const TGtkFileDialog&) = delete;

  // A FileName with a "/" opens in its folder (a relative one from the current folder) and
  // presets its name, or selects the file when opening one that exists; a bare name opens in
  // the folder last chosen in this dialog and is preset as the name, in the open dialog's
  // location field too. Each call shows a dialog of its own, also when called again while one
  // is showing.
  std::optional<std::string> Execute(const TFileDialogOptions& options) override;
  void CancelOpen() override;

private:
  // Shared with the Execute calls still running, so that one returning from its nested main
  // loop after this object is gone finds it intact.
  struct TState {
    std::string LastFolder;
    std::vector<GtkWidget*> Showing;
  };

  TKind FKind;
  std::function<GtkWindow*()> FParent;
  std::shared_ptr<TState> FState;
};

}  // namespace velarin::platform
