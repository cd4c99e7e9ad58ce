#pragma once
// The application's main window: hosts the page host across its whole client area, takes its
// caption, size, placement, border, state and stacking from the settings, and lets the page
// decide whether it may close. The page drives it through the script bridge, which it owns.

#include "core/bridge/BrowserExternalModule.h"
#include "platform/linux/FormCorners.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/GtkMainMenu.h"
#include "runtime/BrowserForm.h"
#include "runtime/ExeZipLoader.h"

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarin::runtime {

// The process-wide services of the script bridge.
struct TBridgeServices {
  IBridgeFileSystem& FileSystem;
  IBridgeDesktop& Desktop;
  IBridgeShell& Shell;
  IRegistry& Registry;
};

class TMainForm final : public IBridgeMainWindow {
public:
  // state: the startup values, which outlive the window. arguments: the command line after the
  // program's path. Closing the window ends the main loop.
  TMainForm(const TStartupState& state, const std::vector<std::string>& arguments, IEngineLoader& loader,
            IUiQueue& queue, TBridgeServices services);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Shows the window and runs the main loop until the window has closed.
  void Run();
  // The page asked for the application to close: from now on the window may close.
  void AppCloseRequest();

  void SetBorderStyle(int borderStyle) override;
  TWindowState WindowState() const override { return FWindowState; }
  void SetWindowState(TWindowState state) override;
  void SetFullscreen(bool fullscreen) override;
  bool StayOnTop() const override { return FStayOnTop; }
  void SetStayOnTop(bool stayOnTop) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;

private:
  void FormCreate(const std::vector<std::string>& arguments, TBridgeServices services);
  void CreateBridge(const std::vector<std::string>& arguments, TBridgeServices services);
  void ApplyWindowSettings();
  bool FormCloseQuery();
  void FormClose();
  void EdgeBrowserDocumentTitleChanged(const std::string& documentTitle);
  static gboolean HandleDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean HandleWindowStateEvent(GtkWidget* widget, GdkEventWindowState* event, gpointer self);

  const TStartupState& FState;
  // When the page was last asked whether the window may close; a page that ends within the
  // period after it closes the window.
  static constexpr std::chrono::seconds kCloseAnswerPeriod{5};
  std::optional<std::chrono::steady_clock::time_point> FLastCloseQuery;
  bool FCanClose = false;
  bool FClosed = false;
  TWindowState FWindowState = TWindowState::Normal;
  bool FStayOnTop = false;
  platform::TGObjectPtr<GtkWidget> FWindow;
  // The menu bar the page may build, above the page host.
  platform::TGObjectPtr<GtkWidget> FLayout;
  platform::TGtkMainMenu FMainMenu;
  std::unique_ptr<TBrowserForm> FBrowserForm;
  // Declared after the page host, which it calls: it goes first.
  std::unique_ptr<TBrowserExternalModule> FBrowserExternalModule;
  // The corner preference is sent every time the native window is made.
  platform::TFormCorners FCorners;
  platform::TSignalConnection FDeleteEvent, FWindowStateEvent;
};

}  // namespace velarin::runtime
