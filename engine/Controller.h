#pragma once
// The controller: the web view's widget in its parent window, with its bounds, visibility,
// zoom, focus and keys.

#include "core/browser/EngineInterface.h"
#include "platform/linux/GLibHandles.h"

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace velarin::engine {

class TEnvironment;
class TWebView;

class TController final : public IBrowserController, public std::enable_shared_from_this<TController> {
public:
  // Creates the web view and puts it into the parent: into a GtkLayout at the bounds, into any
  // other container with gtk_container_add (the bounds are then only kept).
  static std::shared_ptr<TController> Create(std::shared_ptr<TEnvironment> environment, GtkWidget* parent);
  ~TController() override;
  TController(const TController&) = delete;
  TController& operator=(const TController&) = delete;

  HRESULT get_CoreWebView2(std::shared_ptr<IBrowserWebView>& webView) override;
  HRESULT get_Bounds(TRect& bounds) override;
  HRESULT put_Bounds(const TRect& bounds) override;
  HRESULT get_IsVisible(bool& visible) override;
  HRESULT put_IsVisible(bool visible) override;
  HRESULT get_ZoomFactor(double& zoomFactor) override;
  // Clamped to 0.25-5.
  HRESULT put_ZoomFactor(double zoomFactor) override;
  HRESULT MoveFocus(TMoveFocusReason reason) override;
  HRESULT Close() override;

  IEngineEvent<TEmptyEventArgs>& ZoomFactorChanged() override { return FZoomFactorChanged; }
  // WebKit never asks to move the focus out of the page, so this is never raised.
  IEngineEvent<IMoveFocusRequestedEventArgs>& MoveFocusRequested() override { return FMoveFocusRequested; }
  IEngineEvent<IAcceleratorKeyPressedEventArgs>& AcceleratorKeyPressed() override { return FAcceleratorKeyPressed; }
  IEngineEvent<TEmptyEventArgs>& GotFocus() override { return FGotFocus; }
  IEngineEvent<TEmptyEventArgs>& LostFocus() override { return FLostFocus; }

private:
  TController(GtkWidget* parent, WebKitWebView* view, std::shared_ptr<TWebView> webView);
  void ConnectSignals();
  void Shutdown();

  static gboolean HandleKey(GtkWidget*, GdkEventKey* event, gpointer data);
  static gboolean HandleScroll(GtkWidget*, GdkEventScroll* event, gpointer data);
  static gboolean HandleFocusIn(GtkWidget*, GdkEventFocus*, gpointer data);
  static gboolean HandleFocusOut(GtkWidget*, GdkEventFocus*, gpointer data);
  static void HandleZoomChanged(GObject*, GParamSpec*, gpointer data);
  static void HandleDestroy(GtkWidget*, gpointer data);
  bool KeyEvent(const GdkEventKey& event);
  bool BuiltInShortcut(const GdkEventKey& event);
  bool ScrollEvent(const GdkEventScroll& event);
  void StepZoom(bool zoomIn);

  platform::TGObjectPtr<GtkWidget> FParent;
  platform::TGObjectPtr<WebKitWebView> FView;
  std::shared_ptr<TWebView> FWebView;
  std::vector<platform::TSignalConnection> FConnections;
  std::set<guint16> FKeysDown;
  // WebKit hands a key the page left alone to the toplevel window again, later, which brings it
  // back here: the same event (kind, time, key) is reported once.
  struct TKeySeen {
    GdkEventType Type;
    guint32 Time;
    guint16 Keycode;
    friend bool operator==(const TKeySeen&, const TKeySeen&) = default;
  };
  std::deque<TKeySeen> FRecentKeys;
  TRect FBounds;
  bool FVisible = true;
  bool FClosed = false;

  TEngineEvent<TEmptyEventArgs> FZoomFactorChanged;
  TEngineEvent<IMoveFocusRequestedEventArgs> FMoveFocusRequested;
  TEngineEvent<IAcceleratorKeyPressedEventArgs> FAcceleratorKeyPressed;
  TEngineEvent<TEmptyEventArgs> FGotFocus;
  TEngineEvent<TEmptyEventArgs> FLostFocus;
};

}  // namespace velarin::engine
