#include "engine/BrowserSettings.h"

namespace velarin::engine {

TBrowserSettings::TBrowserSettings(WebKitSettings* settings) : FSettings(platform::RefGObject(settings)) {
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_javascript_markup(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  // Every window.open reaches NewWindowRequested; the host decides, not a popup blocker.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
}

HRESULT TBrowserSettings::Get(bool& value, bool flag) const {
  if (FClosed) return E_OBJECT_CLOSED;
  value = flag;
  return S_OK;
}

HRESULT TBrowserSettings::Put(bool& flag, bool value) {
  if (FClosed) return E_OBJECT_CLOSED;
  flag = value;
  return S_OK;
}

HRESULT TBrowserSettings::get_IsScriptEnabled(bool& value) {
  return Get(value, webkit_settings_get_enable_javascript_markup(FSettings.get()));
}

HRESULT TBrowserSettings::put_IsScriptEnabled(bool value) {
  if (FClosed) return E_OBJECT_CLOSED;
  // "enable-javascript" would also stop the message shim and ExecuteScript; without markup
  // scripts the page runs none of its own.
  webkit_settings_set_enable_javascript_markup(FSettings.get(), value);
  return S_OK;
}

HRESULT TBrowserSettings::get_AreDevToolsEnabled(bool& value) { return Get(value, DevToolsEnabled()); }

HRESULT TBrowserSettings::put_AreDevToolsEnabled(bool value) {
  if (FClosed) return E_OBJECT_CLOSED;
  webkit_settings_set_enable_developer_extras(FSettings.get(), value);
  return S_OK;
}

bool TBrowserSettings::DevToolsEnabled() const { return webkit_settings_get_enable_developer_extras(FSettings.get()); }

}  // namespace velarin::engine
