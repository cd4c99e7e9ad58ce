#pragma once
// The settings of one web view: flags kept in WebKitSettings where WebKit has them, and read by
// the web view's own handlers where it has none.

#include "core/browser/EngineInterface.h"
#include "platform/linux/GLibHandles.h"

#include <webkit2/webkit2.h>

namespace velarin::engine {

class TBrowserSettings final : public IBrowserSettings {
public:
  // Applies the defaults (every flag on) to the WebKit settings.
  explicit TBrowserSettings(WebKitSettings* settings);

  // Later calls fail with E_OBJECT_CLOSED.
  void Close() { FClosed = true; }

  // Page scripts only: user scripts and ExecuteScript keep running when they are off.
  HRESULT get_IsScriptEnabled(bool& value) override;
  HRESULT put_IsScriptEnabled(bool value) override;
  HRESULT get_IsWebMessageEnabled(bool& value) override { return Get(value, FWebMessageEnabled); }
  HRESULT put_IsWebMessageEnabled(bool value) override { return Put(FWebMessageEnabled, value); }
  HRESULT get_AreDefaultScriptDialogsEnabled(bool& value) override { return Get(value, FDefaultScriptDialogsEnabled); }
  HRESULT put_AreDefaultScriptDialogsEnabled(bool value) override { return Put(FDefaultScriptDialogsEnabled, value); }
  // WebKit has no status bar; the flag is kept and has no effect.
  HRESULT get_IsStatusBarEnabled(bool& value) override { return Get(value, FStatusBarEnabled); }
  HRESULT put_IsStatusBarEnabled(bool value) override { return Put(FStatusBarEnabled, value); }
  HRESULT get_AreDevToolsEnabled(bool& value) override;
  HRESULT put_AreDevToolsEnabled(bool value) override;
  HRESULT get_AreDefaultContextMenusEnabled(bool& value) override { return Get(value, FDefaultContextMenusEnabled); }
  HRESULT put_AreDefaultContextMenusEnabled(bool value) override { return Put(FDefaultContextMenusEnabled, value); }
  HRESULT get_IsZoomControlEnabled(bool& value) override { return Get(value, FZoomControlEnabled); }
  HRESULT put_IsZoomControlEnabled(bool value) override { return Put(FZoomControlEnabled, value); }
  HRESULT get_IsBuiltInErrorPageEnabled(bool& value) override { return Get(value, FBuiltInErrorPageEnabled); }
  HRESULT put_IsBuiltInErrorPageEnabled(bool value) override { return Put(FBuiltInErrorPageEnabled, value); }

  // What the web view's handlers consult.
  bool WebMessageEnabled() const { return FWebMessageEnabled; }
  bool DefaultScriptDialogsEnabled() const { return FDefaultScriptDialogsEnabled; }
  bool DevToolsEnabled() const;
  bool DefaultContextMenusEnabled() const { return FDefaultContextMenusEnabled; }
  bool ZoomControlEnabled() const { return FZoomControlEnabled; }
  bool BuiltInErrorPageEnabled() const { return FBuiltInErrorPageEnabled; }

private:
  HRESULT Get(bool& value, bool flag) const;
  HRESULT Put(bool& flag, bool value);

  platform::TGObjectPtr<WebKitSettings> FSettings;
  bool FClosed = false;
  bool FWebMessageEnabled = true;
  bool FDefaultScriptDialogsEnabled = true;
  bool FStatusBarEnabled = true;
  bool FDefaultContextMenusEnabled = true;
  bool FZoomControlEnabled = true;
  bool FBuiltInErrorPageEnabled = true;
};

}  // namespace velarin::engine
