#include "runtime/MainForm.h"

#include "core/PlatformNames.h"
#include "core/pagehost/DocumentScript.h"
#include "core/pagehost/NewWindowCommand.h"
#include "platform/linux/GtkFileDialog.h"
#include "platform/linux/MonitorWorkArea.h"

#include <chrono>
#include <climits>
#include <cstdio>

namespace velarin::runtime {

namespace {

int ReadApp(const TProjectIni& ini, std::string_view key, int defaultValue) {
  return ini.ReadInteger("App", key, defaultValue);
}

}  // namespace

TMainForm::TMainForm(const TStartupState& state, const std::vector<std::string>& arguments, IEngineLoader& loader,
                     IUiQueue& queue, TBridgeServices services)
    : FState(state),
      FWindow(platform::RefGObject(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      FLayout(platform::RefGObject(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      FCorners(FWindow.get()) {
  FBrowserForm = std::make_unique<TBrowserForm>(loader, queue, state.EngineModulePath);
  FormCreate(arguments, services);
}

TMainForm::~TMainForm() {
  FDeleteEvent.Disconnect();
  FWindowStateEvent.Disconnect();
  FormClose();
  // The menu's clicks go to the bridge, which goes first.
  FMainMenu.OnClick = nullptr;
  FBrowserExternalModule.reset();
  FBrowserForm.reset();
  gtk_widget_destroy(FWindow.get());
}

void TMainForm::FormCreate(const std::vector<std::string>& arguments, TBridgeServices services) {
  FCanClose = false;
  gtk_container_add(GTK_CONTAINER(FWindow.get()), FLayout.get());
  gtk_box_pack_start(GTK_BOX(FLayout.get()), FMainMenu.Widget(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(FLayout.get()), FBrowserForm->Widget(), TRUE, TRUE, 0);

  const TProjectIni& ini = FState.ProjectINI;
  TBrowserForm& host = *FBrowserForm;
  host.ExeZip = FState.Files;
  host.AppDirPath = FState.ExePath.parent_path().string() + "/";
  host.IsRuntime = true;
  host.AppDirName = FState.AppDirName;
  host.HandleRequests = true;
  host.RuntimeAppID = FState.AppID;
  host.WithExternal = true;
  host.AllowDebug = ini.ReadBool("App", "AllowDebug", false) || FState.Development;
  if (FState.Development) host.DevelopmentAppDir = FState.Development->Folder->AppDir();
  host.AllowZoom = ini.ReadBool("App", "AllowZoom", false);
  host.AllowContextMenu = ini.ReadBool("App", "AllowContextMenu", false);

  host.EdgeBrowser().OnDocumentTitleChanged = [this](TCustomEdgeBrowser&, const std::string& title) {
    EdgeBrowserDocumentTitleChanged(title);
  };

  std::string script;
  FState.Files->ExtractToStream(kWebViewScriptEntry, script);
  host.WebviewJavascript = DecodeWebviewJavascript(script);

  gtk_window_set_title(GTK_WINDOW(FWindow.get()), FState.AppName.c_str());
  g_set_application_name(FState.AppName.c_str());
  CreateBridge(arguments, services);
  ApplyWindowSettings();

  host.HomePageURL = "file:///" + FState.AppIndexHtml;
  host.StartPageURL = IsNewWindowCommandLine(arguments, FState.AppID) ? arguments[1] : host.HomePageURL;

  FDeleteEvent = platform::TSignalConnection(FWindow.get(), "delete-event", G_CALLBACK(HandleDeleteEvent), this);
  FWindowStateEvent =
      platform::TSignalConnection(FWindow.get(), "window-state-event", G_CALLBACK(HandleWindowStateEvent), this);
}

void TMainForm::CreateBridge(const std::vector<std::string>& arguments, TBridgeServices services) {
  auto parent = [this] { return GTK_WINDOW(FWindow.get()); };
  FBrowserExternalModule = std::make_unique<TBrowserExternalModule>(
      services.FileSystem, services.Desktop, services.Shell, services.Registry,
      std::make_unique<platform::TGtkFileDialog>(platform::TGtkFileDialog::TKind::Open, parent),
      std::make_unique<platform::TGtkFileDialog>(platform::TGtkFileDialog::TKind::Save, parent));
  TBrowserExternalModule& bridge = *FBrowserExternalModule;
  bridge.ExeZip = FState.Files;
  bridge.MainForm = this;
  bridge.BrowserForm = FBrowserForm.get();
  bridge.MainMenuView = &FMainMenu;
  bridge.ProjectINI = &FState.ProjectINI;
  bridge.ExePath = FState.ExePath.string();
  bridge.AppDirPath = FBrowserForm->AppDirPath;
  bridge.Arguments = arguments;
  bridge.OnAppCloseRequest = [this](TBrowserExternalModule&) { AppCloseRequest(); };
  // A page that ends just after it was asked whether the window may close may have answered
  // into the void: the user's request stands.
  FBrowserForm->OnPageEnded = [this] {
    if (FLastCloseQuery && std::chrono::steady_clock::now() - *FLastCloseQuery < kCloseAnswerPeriod) {
      AppCloseRequest();
    }
  };
  FBrowserForm->EdgeBrowser().OnWebMessageReceived = [&bridge](TCustomEdgeBrowser&,
                                                               TWebMessageReceivedEventArgs& args) {
    bridge.EdgeBrowserWebMessageReceived(args.ArgsInterface());
  };
}

void TMainForm::ApplyWindowSettings() {
  const TProjectIni& ini = FState.ProjectINI;
  GtkWindow* window = GTK_WINDOW(FWindow.get());

  // Top and Left have no effect: the placement below always decides the position. The size is
  // the outer size, which the default size approximates. No size goes beyond the work area.
  const TWindowSizes sizes =
      ClampWindowSizes({ReadApp(ini, "Width", 800), ReadApp(ini, "Height", 600), ReadApp(ini, "MinWidth", 0),
                        ReadApp(ini, "MinHeight", 0), ReadApp(ini, "MaxWidth", 0), ReadApp(ini, "MaxHeight", 0)},
                       platform::NewWindowWorkArea());
  gtk_window_set_default_size(window, sizes.Width, sizes.Height);

  GdkGeometry geometry{};
  int hints = 0;
  if (sizes.MinWidth > 0 || sizes.MinHeight > 0) {
    geometry.min_width = sizes.MinWidth > 0 ? sizes.MinWidth : 1;
    geometry.min_height = sizes.MinHeight > 0 ? sizes.MinHeight : 1;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (sizes.MaxWidth > 0 || sizes.MaxHeight > 0) {
    geometry.max_width = sizes.MaxWidth > 0 ? sizes.MaxWidth : SHRT_MAX;
    geometry.max_height = sizes.MaxHeight > 0 ? sizes.MaxHeight : SHRT_MAX;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));

  gtk_window_set_position(window, ReadApp(ini, "WindowPosition", 0) == 0 ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);

  if (ReadApp(ini, "WindowStyle", 0) == 1) {
    SetBorderStyle(bsNone);
    SetWindowState(TWindowState::Maximized);
    SetFullscreen(true);
    FBrowserExternalModule->InFullscreen = true;
  } else {
    SetBorderStyle(ReadApp(ini, "WindowBorder", bsSizeable));
    if (ReadApp(ini, "WindowState", 0) == 1) SetWindowState(TWindowState::Maximized);
  }

  if (ReadApp(ini, "WindowOrder", 0) == 1) SetStayOnTop(true);
}

void TMainForm::SetBorderStyle(int borderStyle) {
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  // Values outside the known styles give the ordinary sizeable window.
  if (borderStyle < bsNone || borderStyle > bsSizeToolWin) borderStyle = bsSizeable;
  gtk_window_set_decorated(window, borderStyle != bsNone);
  gtk_window_set_resizable(window, borderStyle == bsNone || borderStyle == bsSizeable || borderStyle == bsSizeToolWin);
  GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
  if (borderStyle == bsDialog) hint = GDK_WINDOW_TYPE_HINT_DIALOG;
  if (borderStyle == bsToolWindow || borderStyle == bsSizeToolWin) hint = GDK_WINDOW_TYPE_HINT_UTILITY;
  gtk_window_set_type_hint(window, hint);
}

void TMainForm::SetWindowState(TWindowState state) {
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  // Asked for now, confirmed (or overruled) by the window manager's state event later.
  FWindowState = state;
  switch (state) {
    case TWindowState::Normal:
      gtk_window_deiconify(window);
      gtk_window_unmaximize(window);
      break;
    case TWindowState::Minimized:
      gtk_window_iconify(window);
      break;
    case TWindowState::Maximized:
      gtk_window_deiconify(window);
      gtk_window_maximize(window);
      break;
  }
}

void TMainForm::SetFullscreen(bool fullscreen) {
  GtkWindow* window = GTK_WINDOW(FWindow.get());
  if (fullscreen) {
    gtk_window_fullscreen(window);
  } else {
    gtk_window_unfullscreen(window);
  }
}

gboolean TMainForm::HandleWindowStateEvent(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  constexpr auto kStates = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED;
  if ((event->changed_mask & kStates) == 0) return FALSE;
  auto& form = *static_cast<TMainForm*>(self);
  if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) {
    form.FWindowState = TWindowState::Minimized;
  } else if (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) {
    form.FWindowState = TWindowState::Maximized;
  } else {
    form.FWindowState = TWindowState::Normal;
  }
  return FALSE;
}

void TMainForm::SetStayOnTop(bool stayOnTop) {
  FStayOnTop = stayOnTop;
  gtk_window_set_keep_above(GTK_WINDOW(FWindow.get()), stayOnTop ? TRUE : FALSE);
}

std::string TMainForm::Caption() const {
  const char* title = gtk_window_get_title(GTK_WINDOW(FWindow.get()));
  return title != nullptr ? title : "";
}

void TMainForm::SetCaption(const std::string& caption) {
  gtk_window_set_title(GTK_WINDOW(FWindow.get()), caption.c_str());
}

void TMainForm::Run() {
  gtk_widget_show_all(FWindow.get());
  gtk_main();
}

void TMainForm::AppCloseRequest() {
  if (FClosed) return;
  FCanClose = true;
  gtk_window_close(GTK_WINDOW(FWindow.get()));
}

gboolean TMainForm::HandleDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto& form = *static_cast<TMainForm*>(self);
  if (form.FClosed) return TRUE;
  if (form.FormCloseQuery()) {
    form.FormClose();
    gtk_main_quit();
  }
  // The window, the page host and the bridge are destroyed with this object, after the main
  // loop has ended: the close may come from inside a bridge call that is still running.
  return TRUE;
}

bool TMainForm::FormCloseQuery() {
  // Only a running page of the application has the bridge to answer; a web page shown in the
  // window, or a page whose process has ended, has no say, and the window closes at once.
  if (!FBrowserForm->PageRunning() || !IsApplicationPage(FBrowserForm->CurrentSource())) return true;
  const auto webView = FBrowserForm->EdgeBrowser().DefaultInterface();
  if (!webView) return true;
  const bool canClose = FCanClose;
  // A page that cannot answer (its process ended, the bridge never ran in it, its handler
  // failed) must not keep the window open: the close goes ahead.
  const engine::HRESULT sent =
      webView->ExecuteScript("vlr.events.onCloseQuery();", [this](engine::HRESULT result, const std::string&) {
        if (result < 0 && !FClosed) {
          std::fprintf(stderr, "velarin: the page did not answer the close request; the window closes\n");
          AppCloseRequest();
        }
      });
  FLastCloseQuery = std::chrono::steady_clock::now();
  return canClose || sent < 0;
}

void TMainForm::FormClose() {
  if (FClosed) return;
  FClosed = true;
  gtk_widget_hide(FWindow.get());
  // A file dialog still open would keep its own loop, and so the program, running.
  FBrowserExternalModule->CancelDialogs();
}

void TMainForm::EdgeBrowserDocumentTitleChanged(const std::string& documentTitle) {
  if (FState.ProjectINI.ReadBool("App", "DynamicAppTitle", false)) {
    gtk_window_set_title(GTK_WINDOW(FWindow.get()), documentTitle.c_str());
  }
}

}  // namespace velarin::runtime
