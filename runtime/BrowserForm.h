#pragma once
// The page host: a GTK box holding the browser control, which fills it, and a thin progress bar
// along its bottom edge that pulses until the first page has loaded. It answers the page's
// "file:///" requests from the application's archive or from files on disk, grants every
// permission, and opens "file:" links meant for a new window in a new process of the program.
// It is also what the script bridge reaches the page through.

#include "core/archive/AppFiles.h"
#include "core/bridge/BridgePlatform.h"
#include "core/browser/EdgeBrowser.h"
#include "core/pagehost/NewWindowCommand.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/GtkControlWindow.h"
#include "runtime/DevelopmentLoop.h"
#include "runtime/PageMedia.h"

#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velarin::runtime {

class TBrowserForm final : public IBridgeBrowser {
public:
  // The loader and the queue must outlive every page host (they are process-wide). The web
  // view's creation starts once Widget() is placed in a window.
  TBrowserForm(IEngineLoader& loader, IUiQueue& queue, const std::string& engineModulePath);
  ~TBrowserForm() override;
  TBrowserForm(const TBrowserForm&) = delete;
  TBrowserForm& operator=(const TBrowserForm&) = delete;

  GtkWidget* Widget() const { return FBox.get(); }
  TEdgeBrowser& EdgeBrowser() { return *FEdgeBrowser; }

  void PostWebMessageAsJson(const std::string& json) override;
  double ZoomFactor() override { return FEdgeBrowser->ZoomFactor(); }
  void SetZoomFactor(double zoomFactor) override { FEdgeBrowser->SetZoomFactor(zoomFactor); }
  void FocusPage() override;
  void ExecuteScript(const std::string& script) override { FEdgeBrowser->ExecuteScript(script); }
  // The address of the document shown, "" before there is one.
  std::string CurrentSource();
  // Called when the web process ends, before the page host loads a page again.
  std::function<void()> OnPageEnded;
  // False from the end of the web process until a page has loaded again: nothing can answer.
  bool PageRunning() const { return FPageRunning; }

  // Configuration, read when the web view has been created or when a request arrives.
  const IAppFiles* ExeZip = nullptr;  // not owned
  bool IsRuntime = false;
  std::string RuntimeAppID;
  bool WithExternal = false;
  std::string AppDirName;
  std::string AppDirPath;  // the running executable's folder, ending with "/"
  bool AllowDebug = false;
  bool AllowZoom = false;
  bool AllowContextMenu = false;
  std::string WebviewJavascript;
  std::string StartPageURL;
  // The application's own start page, where error pages lead back to.
  std::string HomePageURL;
  bool HandleRequests = false;
  // Set for a run from the project folder: the application folder, whose changes reload the
  // page; the page's console then goes to standard error.
  std::filesystem::path DevelopmentAppDir;

private:
  void EdgeBrowserCreateWebViewCompleted(engine::HRESULT result);
  void EdgeBrowserWebResourceRequested(TWebResourceRequestedEventArgs& args);
  // Answers with an error page, and says so on the standard error stream.
  void AnswerFailure(TWebResourceRequestedEventArgs& args, const std::string& uri, int status, const char* reason,
                     const char* what);
  void Answer(TWebResourceRequestedEventArgs& args, std::string bytes, int status, const char* reason,
              const std::string& headers);
  void EdgeBrowserNewWindowRequested(TNewWindowRequestedEventArgs& args);
  void EdgeBrowserPermissionRequested(TPermissionRequestedEventArgs& args);
  void EdgeBrowserNavigationCompleted(bool success, engine::TWebErrorStatus status);
  void EdgeBrowserProcessFailed(engine::TProcessFailedKind kind);
  void NavigateLater(std::string url);
  void ApplySettings();
  void StopProgress();
  static gboolean PulseProgress(gpointer bar);

  IUiQueue& FQueue;
  platform::TGObjectPtr<GtkWidget> FBox;
  platform::TGObjectPtr<GtkWidget> FProgressBar;
  guint FPulseSource = 0;
  TNewWindowPolicy FNewWindowPolicy;
  std::string FNavigatingUri;  // the address of the main frame's navigation under way
  // The web process's last end: another within the period is not answered with a reload.
  static constexpr std::chrono::seconds kProcessEndRetryPeriod{10};
  std::optional<std::chrono::steady_clock::time_point> FLastProcessEnd;
  bool FPageRunning = true;
  // Procedures posted to the queue run only while this lives.
  std::shared_ptr<TBrowserForm*> FAlive = std::make_shared<TBrowserForm*>(this);
  TPageMedia FMedia{*this};  // the audio and video of the application's pages
  std::unique_ptr<platform::TGtkControlWindow> FControlWindow;
  std::unique_ptr<TDevelopmentLoop> FDevelopmentLoop;  // the destructor ends it first: it uses the control
  // Declared last: the control goes first, while its window still exists.
  std::unique_ptr<TEdgeBrowser> FEdgeBrowser;
};

}  // namespace velarin::runtime
