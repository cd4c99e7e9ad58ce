/*
 * Bridge calls about the application and its window. Each handler answers the message by its uuid
 * through ReplySuccess with a JSON value or ReplyFlag with a boolean, except HandleAppClose, which
 * only passes the request on. Window calls act on MainForm and zoom calls on BrowserForm when
 * those are set; without them getters report the defaults (normal, not on top, empty title, zoom
 * 1.0) and setters still reply true. Fullscreen is tracked in InFullscreen so entering or leaving
 * twice changes nothing.
 */
#include "core/bridge/BrowserExternalModule.h"

#include "core/bridge/ZoomText.h"
#include "core/text/StrUtils.h"

namespace velarin {

namespace {

constexpr std::string_view kBridgeVersion = "2022.7";

// Each state maps to the text the page sends and receives; HandleWindowSetState compares against
// these same texts.
std::string WindowStateText(TWindowState state) {
  switch (state) {
    case TWindowState::Minimized:
      return "minimized";
    case TWindowState::Maximized:
      return "maximized";
    case TWindowState::Normal:
      break;
  }
  return "normal";
}

}  // namespace

void TBrowserExternalModule::HandleHello(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(kBridgeVersion));
}

void TBrowserExternalModule::HandleIsRuntime(const std::string& uuid, const nlohmann::json&) {
  // The page learns whether ExeZip is set.
  ReplyFlag(uuid, ExeZip != nullptr);
}

void TBrowserExternalModule::HandleAppClose(const std::string&, const nlohmann::json&) {
  // A copy: the callback may replace the module's own while it runs.
  if (const auto closeRequest = OnAppCloseRequest) closeRequest(*this);
}

void TBrowserExternalModule::HandleAppInFullscreen(const std::string& uuid, const nlohmann::json&) {
  ReplyFlag(uuid, InFullscreen);
}

void TBrowserExternalModule::HandleAppEnterFullscreen(const std::string& uuid, const nlohmann::json&) {
  // InFullscreen changes even without a MainForm, and the reply is true whether or not anything
  // changed.
  if (!InFullscreen) {
    InFullscreen = true;
    if (MainForm != nullptr) {
      // Borderless and maximized is also what remains where the desktop cannot show a window
      // fullscreen.
      MainForm->SetBorderStyle(bsNone);
      MainForm->SetWindowState(TWindowState::Maximized);
      MainForm->SetFullscreen(true);
    }
  }
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleAppExitFullscreen(const std::string& uuid, const nlohmann::json&) {
  if (InFullscreen) {
    InFullscreen = false;
    if (MainForm != nullptr) {
      MainForm->SetFullscreen(false);
      MainForm->SetWindowState(TWindowState::Normal);
      // Read at each exit: the setting is the one place the border is configured.
      MainForm->SetBorderStyle(ProjectINI != nullptr ? ProjectINI->ReadInteger("App", "WindowBorder", bsSizeable)
                                                     : bsSizeable);
    }
  }
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleAppGetArgs(const std::string& uuid, const nlohmann::json&) {
  // A JSON array with ExePath first, then each argument in order, each one made a JSON string by
  // StringToJsonString.
  std::string list = "[" + TStrUtils::StringToJsonString(ExePath);
  for (const std::string& argument : Arguments) list += "," + TStrUtils::StringToJsonString(argument);
  list += "]";
  ReplySuccess(uuid, list);
}

void TBrowserExternalModule::HandleWindowGetStyle(const std::string& uuid, const nlohmann::json&) {
  const bool onTop = MainForm != nullptr && MainForm->StayOnTop();
  ReplySuccess(uuid, TStrUtils::StringToJsonString(onTop ? "ontop" : "normal"));
}

void TBrowserExternalModule::HandleWindowSetStyle(const std::string& uuid, const nlohmann::json& data) {
  const std::string style = ReadArgText(data, "style", "normal");
  // Any style other than "ontop", the default included, clears stay-on-top.
  if (MainForm != nullptr) MainForm->SetStayOnTop(style == "ontop");
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleWindowGetState(const std::string& uuid, const nlohmann::json&) {
  const TWindowState state = MainForm != nullptr ? MainForm->WindowState() : TWindowState::Normal;
  ReplySuccess(uuid, TStrUtils::StringToJsonString(WindowStateText(state)));
}

void TBrowserExternalModule::HandleWindowSetState(const std::string& uuid, const nlohmann::json& data) {
  const std::string state = ReadArgText(data, "state", "normal");
  if (MainForm != nullptr) {
    // An unknown state text leaves the window as it is; the reply is still true.
    for (TWindowState candidate : {TWindowState::Normal, TWindowState::Minimized, TWindowState::Maximized}) {
      if (state == WindowStateText(candidate)) {
        MainForm->SetWindowState(candidate);
        break;
      }
    }
  }
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleWindowGetTitle(const std::string& uuid, const nlohmann::json&) {
  ReplySuccess(uuid, TStrUtils::StringToJsonString(MainForm != nullptr ? MainForm->Caption() : std::string()));
}

void TBrowserExternalModule::HandleWindowSetTitle(const std::string& uuid, const nlohmann::json& data) {
  const std::string title = ReadArgText(data, "title", "");
  if (MainForm != nullptr) MainForm->SetCaption(title);
  ReplyFlag(uuid, true);
}

void TBrowserExternalModule::HandleWindowGetZoom(const std::string& uuid, const nlohmann::json&) {
  const double zoomFactor = BrowserForm != nullptr ? BrowserForm->ZoomFactor() : 1.0;
  // The factor is formatted with the desktop's decimal separator.
  ReplySuccess(uuid, TStrUtils::StringToJsonString(FormatZoomFactor(zoomFactor, FDesktop.DecimalSeparator())));
}

void TBrowserExternalModule::HandleWindowSetZoom(const std::string& uuid, const nlohmann::json& data) {
  double zoomFactor = 1.0;
  const bool parsed = TryParseZoomFactor(ReadArgText(data, "factor", ""), zoomFactor);
  // A factor that cannot be parsed resets the zoom to 1.0 and the reply is false.
  if (BrowserForm != nullptr) BrowserForm->SetZoomFactor(parsed ? zoomFactor : 1.0);
  ReplyFlag(uuid, parsed);
}

}  // namespace velarin
