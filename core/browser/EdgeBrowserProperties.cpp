// The browser control's properties read from or written to the engine.

#include "core/browser/EdgeBrowser.h"

#include <algorithm>

namespace velarin {

using namespace engine;

namespace {

// The four-iterator std::equal is false when the lengths differ, and only ASCII capitals in `uri`
// are lowered, so "About:Blank" matches while "about:blank#top" does not.
bool IsAboutBlank(const std::string& uri) {
  static constexpr std::string_view kAboutBlank = "about:blank";
  return std::equal(uri.begin(), uri.end(), kAboutBlank.begin(), kAboutBlank.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

}  // namespace

// Empty when there is no web view or the engine call fails; the call's result code goes through
// Record in either case.
std::string TCustomEdgeBrowser::DocumentTitle() {
  std::string title;
  return FWebView && Record(FWebView->get_DocumentTitle(title)) ? title : std::string();
}

std::string TCustomEdgeBrowser::LocationURL() {
  std::string uri;
  // A blank page is reported as an empty location, the same as having no web view at all.
  return FWebView && Record(FWebView->get_Source(uri)) && !IsAboutBlank(uri) ? uri : std::string();
}

bool TCustomEdgeBrowser::CanGoBack() {
  bool value = false;
  // False unless a web view exists, the query succeeds and the engine answers true.
  return FWebView && Record(FWebView->get_CanGoBack(value)) && value;
}

bool TCustomEdgeBrowser::CanGoForward() {
  bool value = false;
  return FWebView && Record(FWebView->get_CanGoForward(value)) && value;
}

bool TCustomEdgeBrowser::ContainsFullScreenElement() {
  bool value = false;
  return FWebView && Record(FWebView->get_ContainsFullScreenElement(value)) && value;
}

std::uint32_t TCustomEdgeBrowser::BrowserProcessID() {
  std::uint32_t processId = 0;
  // 0 stands for "no process known": no web view, or a failed query.
  return FWebView && Record(FWebView->get_BrowserProcessId(processId)) ? processId : 0;
}

std::string TCustomEdgeBrowser::BrowserVersionInfo() {
  std::string version;
  HRESULT result = E_FAIL;
  // Both the web view and its environment must exist to ask the running environment; otherwise the
  // engine module is loaded and asked for the version it can offer.
  if (FWebView && FWebViewEnvironment) {
    result = FWebViewEnvironment->get_BrowserVersionString(version);
  } else if (IEngineModule* module = FLoader.Load(FEngineModulePath)) {
    result = module->GetAvailableCoreWebView2BrowserVersionString(version);
  }
  // With neither path taken, `result` stays E_FAIL, so a failure is recorded and the version is
  // empty.
  return Record(result) ? version : std::string();
}

double TCustomEdgeBrowser::ZoomFactor() {
  double zoomFactor = 0;
  // 0 is returned, not a real zoom factor, when there is no controller or the query fails.
  return FWebViewController && Record(FWebViewController->get_ZoomFactor(zoomFactor)) ? zoomFactor : 0;
}

void TCustomEdgeBrowser::SetZoomFactor(double zoomFactor) {
  // Without a controller the call does nothing and records no result.
  if (FWebViewController) Record(FWebViewController->put_ZoomFactor(zoomFactor));
}

bool TCustomEdgeBrowser::ReadSetting(TSettingsGetter getter) {
  bool value = false;
  // The getter is called through a member pointer on the settings object; a missing settings
  // object and a failing getter both throw EEdgeError with E_FAIL.
  if (!FWebViewSettings || !Record(((*FWebViewSettings).*getter)(value))) {
    throw EEdgeError("WebView2 not instantiated", E_FAIL);
  }
  return value;
}

void TCustomEdgeBrowser::WriteSetting(TSettingsSetter setter, bool value) {
  // Only a missing settings object throws here; a failing setter is just recorded, unlike
  // ReadSetting.
  if (!FWebViewSettings) throw EEdgeError("WebView2 not instantiated", E_FAIL);
  Record(((*FWebViewSettings).*setter)(value));
}

// Each setting property pairs its IBrowserSettings getter and setter through ReadSetting and
// WriteSetting.
bool TCustomEdgeBrowser::ScriptEnabled() { return ReadSetting(&IBrowserSettings::get_IsScriptEnabled); }
void TCustomEdgeBrowser::SetScriptEnabled(bool value) { WriteSetting(&IBrowserSettings::put_IsScriptEnabled, value); }

bool TCustomEdgeBrowser::WebMessageEnabled() { return ReadSetting(&IBrowserSettings::get_IsWebMessageEnabled); }
void TCustomEdgeBrowser::SetWebMessageEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_IsWebMessageEnabled, value);
}

bool TCustomEdgeBrowser::DefaultScriptDialogsEnabled() {
  return ReadSetting(&IBrowserSettings::get_AreDefaultScriptDialogsEnabled);
}
void TCustomEdgeBrowser::SetDefaultScriptDialogsEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_AreDefaultScriptDialogsEnabled, value);
}

bool TCustomEdgeBrowser::StatusBarEnabled() { return ReadSetting(&IBrowserSettings::get_IsStatusBarEnabled); }
void TCustomEdgeBrowser::SetStatusBarEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_IsStatusBarEnabled, value);
}

bool TCustomEdgeBrowser::DevToolsEnabled() { return ReadSetting(&IBrowserSettings::get_AreDevToolsEnabled); }
void TCustomEdgeBrowser::SetDevToolsEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_AreDevToolsEnabled, value);
}

bool TCustomEdgeBrowser::DefaultContextMenusEnabled() {
  return ReadSetting(&IBrowserSettings::get_AreDefaultContextMenusEnabled);
}
void TCustomEdgeBrowser::SetDefaultContextMenusEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_AreDefaultContextMenusEnabled, value);
}

bool TCustomEdgeBrowser::ZoomControlEnabled() { return ReadSetting(&IBrowserSettings::get_IsZoomControlEnabled); }
void TCustomEdgeBrowser::SetZoomControlEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_IsZoomControlEnabled, value);
}

bool TCustomEdgeBrowser::BuiltInErrorPageEnabled() {
  return ReadSetting(&IBrowserSettings::get_IsBuiltInErrorPageEnabled);
}
void TCustomEdgeBrowser::SetBuiltInErrorPageEnabled(bool value) {
  WriteSetting(&IBrowserSettings::put_IsBuiltInErrorPageEnabled, value);
}

}  // namespace velarin
