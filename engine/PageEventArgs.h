/*
 * Event arguments for script dialogs, permission requests, web-process failures, web messages and
 * accelerator keys. Like the navigation arguments, they copy fixed values out through Out and
 * return S_OK. The arguments a handler answers keep that answer in a field: dialog result and
 * acceptance, permission state, key handled. A plain accessor exposes the answer to the C++ side
 * after the handlers have run.
 */
#pragma once
// Arguments of the web view's events about the page's requests: dialogs, permissions, web
// messages and the web process.

#include "core/browser/EngineInterface.h"
#include "engine/JsonText.h"
#include "engine/OutValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velarin::engine {

class TScriptDialogOpeningEventArgs final : public IScriptDialogOpeningEventArgs {
public:
  TScriptDialogOpeningEventArgs(std::string uri, TScriptDialogKind kind, std::string message, std::string defaultText)
      : FUri(std::move(uri)), FKind(kind), FMessage(std::move(message)), FDefaultText(std::move(defaultText)) {}

  HRESULT get_Uri(std::string& uri) override { return Out(uri, FUri); }
  HRESULT get_Kind(TScriptDialogKind& kind) override { return Out(kind, FKind); }
  HRESULT get_Message(std::string& message) override { return Out(message, FMessage); }
  HRESULT get_DefaultText(std::string& text) override { return Out(text, FDefaultText); }
  // Empty until a handler stores text with put_ResultText.
  HRESULT get_ResultText(std::string& text) override { return Out(text, FResultText); }
  HRESULT put_ResultText(const std::string& text) override { return Out(FResultText, text); }
  // Accept only sets the flag and nothing clears it, so once any handler accepts, Accepted() stays
  // true.
  HRESULT Accept() override { return Out(FAccepted, true); }

  bool Accepted() const { return FAccepted; }
  const std::string& ResultText() const { return FResultText; }

private:
  std::string FUri;
  TScriptDialogKind FKind;
  std::string FMessage;
  std::string FDefaultText;
  std::string FResultText;
  bool FAccepted = false;
};

class TPermissionRequestedEventArgs final : public IPermissionRequestedEventArgs {
public:
  TPermissionRequestedEventArgs(std::string uri, TPermissionKind kind) : FUri(std::move(uri)), FKind(kind) {}

  HRESULT get_Uri(std::string& uri) override { return Out(uri, FUri); }
  HRESULT get_PermissionKind(TPermissionKind& kind) override { return Out(kind, FKind); }
  // WebKit does not say whether a gesture led to the request.
  HRESULT get_IsUserInitiated(bool& value) override { return Out(value, false); }
  HRESULT get_State(TPermissionState& state) override { return Out(state, FState); }
  HRESULT put_State(TPermissionState state) override {
    // Any value outside the three named states gives E_INVALIDARG and leaves FState unchanged.
    if (state != TPermissionState::Default && state != TPermissionState::Allow && state != TPermissionState::Deny) {
      return E_INVALIDARG;
    }
    return Out(FState, state);
  }

  TPermissionState State() const { return FState; }

private:
  std::string FUri;
  TPermissionKind FKind;
  // Stays Default until a handler picks Allow or Deny.
  TPermissionState FState = TPermissionState::Default;
};

class TProcessFailedEventArgs final : public IProcessFailedEventArgs {
public:
  explicit TProcessFailedEventArgs(TProcessFailedKind kind) : FKind(kind) {}
  HRESULT get_ProcessFailedKind(TProcessFailedKind& kind) override { return Out(kind, FKind); }

private:
  TProcessFailedKind FKind;
};

class TWebMessageReceivedEventArgs final : public IWebMessageReceivedEventArgs {
public:
  // json: the posted value as JSON text, which must outlive the arguments.
  TWebMessageReceivedEventArgs(std::string source, std::string_view json) : FSource(std::move(source)), FJson(json) {}

  HRESULT get_Source(std::string& uri) override { return Out(uri, FSource); }
  // Hands out a view of the same text, so the caller's view is bound by the same lifetime rule as
  // FJson.
  HRESULT get_WebMessageAsJson(std::string_view& json) override { return Out(json, FJson); }
  HRESULT TryGetWebMessageAsString(std::string& text) override {
    // Only a JSON string literal is worth parsing; most messages are objects.
    if (!FJson.starts_with('"')) return E_INVALIDARG;
    // JsonStringValue decodes the literal; an empty result means the text did not decode and gives
    // E_INVALIDARG, while an object message already fails at the prefix check.
    const std::optional<std::string> value = JsonStringValue(FJson);
    if (!value) return E_INVALIDARG;
    return Out(text, *value);
  }

private:
  std::string FSource;
  // Does not own the text; see the constructor's rule on its lifetime.
  std::string_view FJson;
};

class TAcceleratorKeyPressedEventArgs final : public IAcceleratorKeyPressedEventArgs {
public:
  TAcceleratorKeyPressedEventArgs(TKeyEventKind kind, std::uint32_t virtualKey, std::int32_t lParam)
      : FKind(kind), FVirtualKey(virtualKey), FLParam(lParam) {}

  HRESULT get_KeyEventKind(TKeyEventKind& kind) override { return Out(kind, FKind); }
  HRESULT get_VirtualKey(std::uint32_t& key) override { return Out(key, FVirtualKey); }
  HRESULT get_KeyEventLParam(std::int32_t& lParam) override { return Out(lParam, FLParam); }
  // The interface has only a setter for Handled; the C++ side reads it through Handled().
  HRESULT put_Handled(bool handled) override { return Out(FHandled, handled); }

  bool Handled() const { return FHandled; }

private:
  TKeyEventKind FKind;
  std::uint32_t FVirtualKey;
  std::int32_t FLParam;
  bool FHandled = false;
};

}  // namespace velarin::engine
