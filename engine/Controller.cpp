/*
 * Hosts one WebKit web view inside a GTK parent widget and exposes its bounds, visibility, zoom,
 * focus and closing. Create builds the view with its own content manager and settings and wraps it
 * in a TWebView. Only then does it connect the GTK signals, whose static handlers recover the
 * controller through shared_from_this. Key and scroll events go first to the host as accelerator
 * events and, if not handled, to built-in shortcuts for the inspector and zoom. After Shutdown
 * every public method returns E_OBJECT_CLOSED.
 */
#include "engine/Controller.h"

#include "engine/CallbackGuard.h"
#include "engine/Environment.h"
#include "engine/KeyMessages.h"
#include "engine/WebView.h"
#include "engine/ZoomLevels.h"
#include "platform/linux/VirtualKeys.h"

#include <algorithm>
#include <cmath>

namespace velarin::engine {
namespace {

// Virtual-key codes as VirtualKeyFromKeyEvent returns them; the digit and letter keys use their
// character codes.
constexpr std::uint32_t kVirtualKeyZero = '0';
constexpr std::uint32_t kVirtualKeyNumpadZero = 0x60;
constexpr std::uint32_t kVirtualKeyAdd = 0x6B;
constexpr std::uint32_t kVirtualKeySubtract = 0x6D;
constexpr std::uint32_t kVirtualKeyPlus = 0xBB;
constexpr std::uint32_t kVirtualKeyMinus = 0xBD;
constexpr std::uint32_t kVirtualKeyF12 = 0x7B;
constexpr std::uint32_t kVirtualKeyI = 'I';

// Keys WebKit hands back arrive after a few others at most.
constexpr std::size_t kRecentKeyCount = 16;

// Only these modifier bits count in shortcut tests; other state bits, such as GDK_LOCK_MASK and
// mouse buttons, are masked out.
constexpr auto kModifiers = static_cast<guint>(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);

}  // namespace

std::shared_ptr<TController> TController::Create(std::shared_ptr<TEnvironment> environment, GtkWidget* parent) {
  const auto contentManager = platform::AdoptGObject(webkit_user_content_manager_new());
  const auto settings = platform::AdoptGObject(webkit_settings_new());
  const auto view = platform::RefGObject(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment->Context(), "user-content-manager",
                                   contentManager.get(), "settings", settings.get(), nullptr)));
  auto webView = TWebView::Create(std::move(environment), view.get());
  // ConnectSignals runs only once the shared_ptr owns the controller, because every handler calls
  // shared_from_this.
  std::shared_ptr<TController> controller(new TController(parent, view.get(), std::move(webView)));
  controller->ConnectSignals();
  return controller;
}

TController::TController(GtkWidget* parent, WebKitWebView* view, std::shared_ptr<TWebView> webView)
    : FParent(platform::RefGObject(parent)), FView(platform::RefGObject(view)), FWebView(std::move(webView)) {
  GtkWidget* widget = GTK_WIDGET(view);
  // An unrealized parent has no allocation yet, so FBounds keeps its initial value until
  // put_Bounds.
  if (gtk_widget_get_realized(parent)) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(parent, &allocation);
    FBounds = {0, 0, std::max(allocation.width, 0), std::max(allocation.height, 0)};
  }
  // Only a GtkLayout places children at coordinates. Inside any other container the view is laid
  // out by that container, and put_Bounds then only records the rectangle.
  if (GTK_IS_LAYOUT(parent)) {
    gtk_layout_put(GTK_LAYOUT(parent), widget, FBounds.Left, FBounds.Top);
    gtk_widget_set_size_request(widget, FBounds.Right - FBounds.Left, FBounds.Bottom - FBounds.Top);
  } else {
    gtk_container_add(GTK_CONTAINER(parent), widget);
  }
  gtk_widget_set_can_focus(widget, TRUE);
  gtk_widget_show(widget);
}

TController::~TController() {
  // Destroying a controller without Close still disconnects the signals and destroys the widget.
  if (!FClosed) Shutdown();
}

void TController::ConnectSignals() {
  const auto connect = [this](const char* signal, GCallback callback) {
    // The raw this pointer is the user data of every handler.
    FConnections.emplace_back(FView.get(), signal, callback, this);
  };
  connect("key-press-event", G_CALLBACK(HandleKey));
  connect("key-release-event", G_CALLBACK(HandleKey));
  connect("scroll-event", G_CALLBACK(HandleScroll));
  connect("focus-in-event", G_CALLBACK(HandleFocusIn));
  connect("focus-out-event", G_CALLBACK(HandleFocusOut));
  connect("notify::zoom-level", G_CALLBACK(HandleZoomChanged));
  connect("destroy", G_CALLBACK(HandleDestroy));
}

void TController::Shutdown() {
  // FClosed is set first, so KeyEvent stops when an accelerator handler has closed the controller.
  FClosed = true;
  FConnections.clear();
  FWebView->Close();
  GtkWidget* widget = GTK_WIDGET(FView.get());
  // When called from HandleDestroy the widget is already being destroyed, so it is not destroyed a
  // second time.
  if (!gtk_widget_in_destruction(widget)) gtk_widget_destroy(widget);
  FView.reset();
  FParent.reset();
}

HRESULT TController::Close() {
  if (FClosed) return E_OBJECT_CLOSED;
  Shutdown();
  return S_OK;
}

HRESULT TController::get_CoreWebView2(std::shared_ptr<IBrowserWebView>& webView) {
  if (FClosed) return E_OBJECT_CLOSED;
  webView = FWebView;
  return S_OK;
}

HRESULT TController::get_Bounds(TRect& bounds) {
  if (FClosed) return E_OBJECT_CLOSED;
  bounds = FBounds;
  return S_OK;
}

HRESULT TController::put_Bounds(const TRect& bounds) {
  if (FClosed) return E_OBJECT_CLOSED;
  FBounds = bounds;
  if (GTK_IS_LAYOUT(FParent.get())) {
    GtkWidget* widget = GTK_WIDGET(FView.get());
    gtk_layout_move(GTK_LAYOUT(FParent.get()), widget, bounds.Left, bounds.Top);
    // An inverted rectangle gives negative sizes, which are requested as 0.
    gtk_widget_set_size_request(widget, std::max(bounds.Right - bounds.Left, 0),
                                std::max(bounds.Bottom - bounds.Top, 0));
  }
  return S_OK;
}

HRESULT TController::get_IsVisible(bool& visible) {
  if (FClosed) return E_OBJECT_CLOSED;
  visible = FVisible;
  return S_OK;
}

HRESULT TController::put_IsVisible(bool visible) {
  if (FClosed) return E_OBJECT_CLOSED;
  FVisible = visible;
  gtk_widget_set_visible(GTK_WIDGET(FView.get()), visible);
  return S_OK;
}

HRESULT TController::get_ZoomFactor(double& zoomFactor) {
  if (FClosed) return E_OBJECT_CLOSED;
  zoomFactor = webkit_web_view_get_zoom_level(FView.get());
  return S_OK;
}

HRESULT TController::put_ZoomFactor(double zoomFactor) {
  if (FClosed) return E_OBJECT_CLOSED;
  // NaN, infinities, zero and negative factors are refused; any other factor is clamped to
  // kMinimumZoom..kMaximumZoom.
  if (!std::isfinite(zoomFactor) || zoomFactor <= 0) return E_INVALIDARG;
  webkit_web_view_set_zoom_level(FView.get(), std::clamp(zoomFactor, kMinimumZoom, kMaximumZoom));
  return S_OK;
}

HRESULT TController::MoveFocus(TMoveFocusReason) {
  if (FClosed) return E_OBJECT_CLOSED;
  // The page keeps its own focused element whatever the reason.
  gtk_widget_grab_focus(GTK_WIDGET(FView.get()));
  return S_OK;
}

gboolean TController::HandleKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  return GuardCallback("key event", FALSE, [&]() -> gboolean {
    // shared_from_this keeps the controller alive for the whole call, even if a handler drops the
    // last other reference. A FALSE result lets GTK go on with the event.
    return static_cast<TController*>(data)->shared_from_this()->KeyEvent(*event);
  });
}

gboolean TController::HandleScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  return GuardCallback("scroll-event", FALSE, [&]() -> gboolean {
    return static_cast<TController*>(data)->shared_from_this()->ScrollEvent(*event);
  });
}

gboolean TController::HandleFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  GuardCallback("focus-in-event", [data] {
    TEmptyEventArgs args;
    static_cast<TController*>(data)->shared_from_this()->FGotFocus.Raise(args);
  });
  // FALSE, so that the web view still gets its own focus handling.
  return FALSE;
}

gboolean TController::HandleFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  GuardCallback("focus-out-event", [data] {
    TEmptyEventArgs args;
    static_cast<TController*>(data)->shared_from_this()->FLostFocus.Raise(args);
  });
  return FALSE;
}

void TController::HandleZoomChanged(GObject*, GParamSpec*, gpointer data) {
  GuardCallback("notify::zoom-level", [data] {
    TEmptyEventArgs args;
    static_cast<TController*>(data)->shared_from_this()->FZoomFactorChanged.Raise(args);
  });
}

void TController::HandleDestroy(GtkWidget*, gpointer data) {
  // The parent went away with the web view in it: the controller is closed from now on.
  GuardCallback("destroy", [data] { static_cast<TController*>(data)->shared_from_this()->Shutdown(); });
}

bool TController::KeyEvent(const GdkEventKey& event) {
  // Events with a real timestamp are deduplicated. An event whose type, time and hardware keycode
  // match one of the last kRecentKeyCount keys is a key WebKit handed back. It is dropped, so the
  // accelerator event is not raised twice.
  if (event.time != GDK_CURRENT_TIME) {
    const TKeySeen key{event.type, event.time, event.hardware_keycode};
    if (std::find(FRecentKeys.begin(), FRecentKeys.end(), key) != FRecentKeys.end()) return false;
    FRecentKeys.push_back(key);
    if (FRecentKeys.size() > kRecentKeyCount) FRecentKeys.pop_front();
  }

  const bool press = event.type == GDK_KEY_PRESS;
  // Read before the set is updated, so AcceleratorKeyMessage learns whether this press repeats a
  // key that is already down.
  const bool wasDown = FKeysDown.contains(event.hardware_keycode);
  if (press) {
    FKeysDown.insert(event.hardware_keycode);
  } else {
    FKeysDown.erase(event.hardware_keycode);
  }

  if (const auto message = AcceleratorKeyMessage(event, wasDown)) {
    TAcceleratorKeyPressedEventArgs args(message->Kind, message->VirtualKey, message->LParam);
    FAcceleratorKeyPressed.Raise(args);
    // A handler may close the controller; FView is then gone, so no built-in shortcut may run.
    if (args.Handled() || FClosed) return true;
  }
  // Built-in shortcuts react to presses only; key releases pass through.
  return press && BuiltInShortcut(event);
}

bool TController::BuiltInShortcut(const GdkEventKey& event) {
  const std::uint32_t virtualKey = platform::VirtualKeyFromKeyEvent(event);
  const guint modifiers = event.state & kModifiers;
  const auto& settings = *FWebView->Settings();

  // F12 alone, or Ctrl+Shift+I, opens the inspector, but only while developer extras are enabled.
  if (settings.DevToolsEnabled() &&
      ((virtualKey == kVirtualKeyF12 && modifiers == 0) ||
       (virtualKey == kVirtualKeyI && modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)))) {
    webkit_web_inspector_show(webkit_web_view_get_inspector(FView.get()));
    return true;
  }

  // Ctrl+plus and Ctrl+minus are often typed with Shift, so Shift does not matter here.
  if (!settings.ZoomControlEnabled() || (modifiers & ~GDK_SHIFT_MASK) != GDK_CONTROL_MASK) return false;
  // Both the main-row keys and the keypad keys count, and Ctrl+0 resets the zoom to 1.0.
  switch (virtualKey) {
    case kVirtualKeyPlus:
    case kVirtualKeyAdd:
      StepZoom(true);
      return true;
    case kVirtualKeyMinus:
    case kVirtualKeySubtract:
      StepZoom(false);
      return true;
    case kVirtualKeyZero:
    case kVirtualKeyNumpadZero:
      webkit_web_view_set_zoom_level(FView.get(), 1.0);
      return true;
    default:
      return false;
  }
}

bool TController::ScrollEvent(const GdkEventScroll& event) {
  // Here Ctrl must be the only modifier, unlike the keyboard case, where Shift is ignored.
  if (!FWebView->Settings()->ZoomControlEnabled() || (event.state & kModifiers) != GDK_CONTROL_MASK) return false;
  switch (event.direction) {
    case GDK_SCROLL_UP:
      StepZoom(true);
      return true;
    case GDK_SCROLL_DOWN:
      StepZoom(false);
      return true;
    case GDK_SCROLL_SMOOTH:
      // A smooth scroll with only horizontal motion is not a zoom; upward motion (a negative
      // delta) zooms in.
      if (event.delta_y == 0) return false;
      StepZoom(event.delta_y < 0);
      return true;
    default:
      return false;
  }
}

void TController::StepZoom(bool zoomIn) {
  webkit_web_view_set_zoom_level(FView.get(), NextZoomLevel(webkit_web_view_get_zoom_level(FView.get()), zoomIn));
}

}  // namespace velarin::engine
