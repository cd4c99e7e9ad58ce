// The controller: bounds, visibility, zoom, keys, focus, snapshots and closing.

#include "GuiTestSupport.h"
#include "KeyEvents.h"

#include <gdk/gdkkeysyms.h>

namespace velarin::gui {
namespace {

class ControllerTest : public BrowserFixture {
protected:
  // The web view is the layout's first child; null once Close has removed it.
  GtkWidget* WebViewWidget() {
    GList* children = gtk_container_get_children(GTK_CONTAINER(FLayout));
    GtkWidget* child = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return child;
  }

  void LoadKeyCountingPage() {
    Serve("file:///keys.html",
          "<title>keys</title><script>window.keys = [];"
          "addEventListener('keydown', e => keys.push(e.key));</script>");
    ASSERT_TRUE(NavigateAndWait("file:///keys.html"));
    // Focus goes into the page, so keys sent to the window reach the page's keydown listener,
    // which records e.key.
    ASSERT_EQ(FController->MoveFocus(TMoveFocusReason::Programmatic), S_OK);
  }

  void Scroll(GdkScrollDirection direction, GdkModifierType state) {
    const platform::TGlibPtr<GdkEvent, gdk_event_free> event(gdk_event_new(GDK_SCROLL));
    // The extra reference balances gdk_event_free, which drops the window the event holds.
    event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(WebViewWidget())));
    event->scroll.direction = direction;
    event->scroll.state = state;
    // Gives the synthetic event the default seat's pointer, as a real wheel event carries.
    gdk_event_set_device(event.get(), gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(WebViewWidget(), event.get());
  }
};

TEST_F(ControllerTest, BoundsPlaceTheWebViewInTheLayout) {
  GtkWidget* view = WebViewWidget();
  ASSERT_NE(view, nullptr);
  // The rectangle is left, top, right, bottom: {20, 10, 320, 210} gives x 20, y 10, width 300,
  // height 200.
  const TRect bounds{20, 10, 320, 210};
  ASSERT_EQ(FController->put_Bounds(bounds), S_OK);
  TRect read;
  ASSERT_EQ(FController->get_Bounds(read), S_OK);
  EXPECT_EQ(read, bounds);
  GtkAllocation allocation{};
  // The allocation is applied on a later layout pass, so the check polls until it shows.
  EXPECT_TRUE(RunUntil([&] {
    gtk_widget_get_allocation(view, &allocation);
    return allocation.x == 20 && allocation.y == 10 && allocation.width == 300 && allocation.height == 200;
  })) << allocation.x
      << "," << allocation.y << " " << allocation.width << "x" << allocation.height;

  bool visible = false;
  ASSERT_EQ(FController->get_IsVisible(visible), S_OK);
  EXPECT_TRUE(visible);
  // Visibility is expected to reach the widget at once, without running the loop.
  ASSERT_EQ(FController->put_IsVisible(false), S_OK);
  EXPECT_FALSE(gtk_widget_get_visible(view));
  ASSERT_EQ(FController->get_IsVisible(visible), S_OK);
  EXPECT_FALSE(visible);
  ASSERT_EQ(FController->put_IsVisible(true), S_OK);
  EXPECT_TRUE(gtk_widget_get_visible(view));
}

TEST_F(ControllerTest, ZoomFactorIsKeptInRangeAndReported) {
  int changes = 0;
  TScopedHandler<TEmptyEventArgs> changed(FController->ZoomFactorChanged(), [&](auto&) { ++changes; });
  double zoom = 0;
  ASSERT_EQ(FController->get_ZoomFactor(zoom), S_OK);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  // One real change reports one ZoomFactorChanged.
  ASSERT_EQ(FController->put_ZoomFactor(1.5), S_OK);
  ASSERT_EQ(FController->get_ZoomFactor(zoom), S_OK);
  EXPECT_DOUBLE_EQ(zoom, 1.5);
  EXPECT_EQ(changes, 1);
  // 12 is clamped to the top of the range, 5.0; zero and negative factors are refused and leave
  // 5.0 in place.
  ASSERT_EQ(FController->put_ZoomFactor(12), S_OK);
  ASSERT_EQ(FController->get_ZoomFactor(zoom), S_OK);
  EXPECT_DOUBLE_EQ(zoom, 5.0);
  EXPECT_EQ(FController->put_ZoomFactor(0), E_INVALIDARG);
  EXPECT_EQ(FController->put_ZoomFactor(-1), E_INVALIDARG);
  ASSERT_EQ(FController->get_ZoomFactor(zoom), S_OK);
  EXPECT_DOUBLE_EQ(zoom, 5.0);
}

TEST_F(ControllerTest, CtrlWheelAndCtrlPlusZoomOnlyWhenZoomControlIsOn) {
  LoadKeyCountingPage();
  double zoom = 0;
  // Each Ctrl+wheel step moves by 0.1: 1.0 up to 1.1, then two downs reach 0.9.
  Scroll(GDK_SCROLL_UP, GDK_CONTROL_MASK);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.1);
  Scroll(GDK_SCROLL_DOWN, GDK_CONTROL_MASK);
  Scroll(GDK_SCROLL_DOWN, GDK_CONTROL_MASK);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 0.9);
  Scroll(GDK_SCROLL_UP, GdkModifierType(0));  // plain wheel scrolls
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 0.9);

  // From 0.9, Ctrl+= zooms once to 1.0; its key release must not zoom again. Ctrl+keypad plus
  // gives 1.1 and Ctrl+0 resets to 1.0.
  SendKey(FWindow.get(), GDK_KEY_equal, GDK_CONTROL_MASK, true);
  SendKey(FWindow.get(), GDK_KEY_equal, GDK_CONTROL_MASK, false);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  SendKey(FWindow.get(), GDK_KEY_KP_Add, GDK_CONTROL_MASK, true);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.1);
  SendKey(FWindow.get(), GDK_KEY_0, GDK_CONTROL_MASK, true);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.0);

  // With zoom control off, neither the wheel nor the key zooms, and the key is passed on to the
  // page.
  ASSERT_EQ(FSettings->put_IsZoomControlEnabled(false), S_OK);
  Scroll(GDK_SCROLL_UP, GDK_CONTROL_MASK);
  SendKey(FWindow.get(), GDK_KEY_equal, GDK_CONTROL_MASK, true);
  FController->get_ZoomFactor(zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  // The page gets the key it no longer zooms with.
  EXPECT_TRUE(RunUntil([&] { return Evaluate("keys.includes('=')").Json == "true"; }));
}

TEST_F(ControllerTest, AcceleratorKeysReachTheHostBeforeThePage) {
  LoadKeyCountingPage();
  struct TSeen {
    TKeyEventKind Kind;
    std::uint32_t VirtualKey;
    std::uint32_t LParam;
  };
  std::vector<TSeen> seen;
  bool handle = true;
  // Records each report, and marks it handled while `handle` is true.
  TScopedHandler<IAcceleratorKeyPressedEventArgs> keys(FController->AcceleratorKeyPressed(), [&](auto& args) {
    TSeen key{};
    std::int32_t lParam = 0;
    args.get_KeyEventKind(key.Kind);
    args.get_VirtualKey(key.VirtualKey);
    args.get_KeyEventLParam(lParam);
    key.LParam = static_cast<std::uint32_t>(lParam);
    seen.push_back(key);
    if (handle) args.put_Handled(true);
  });

  SendKey(FWindow.get(), GDK_KEY_s, GDK_CONTROL_MASK, true);
  SendKey(FWindow.get(), GDK_KEY_s, GDK_CONTROL_MASK, false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Kind, TKeyEventKind::KeyDown);
  EXPECT_EQ(seen[0].VirtualKey, std::uint32_t('S'));
  // LParam follows the Win32 key message layout: bits 0-15 repeat count, 16-23 scan code, 29 Alt
  // held, 30 previous state, 31 transition.
  EXPECT_EQ(seen[0].LParam & 0xFFFF, 1u);           // repeat count
  EXPECT_EQ((seen[0].LParam >> 16) & 0xFF, 0x1Fu);  // the scan code of S
  EXPECT_EQ(seen[0].LParam >> 30, 0u);              // was up, going down
  EXPECT_EQ(seen[1].Kind, TKeyEventKind::KeyUp);
  EXPECT_EQ(seen[1].LParam >> 30, 3u);  // was down, going up

  SendKey(FWindow.get(), GDK_KEY_f, GDK_MOD1_MASK, true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].Kind, TKeyEventKind::SystemKeyDown);
  EXPECT_EQ(seen[2].VirtualKey, std::uint32_t('F'));
  // Alt+F is reported as a system key with the context bit, bit 29, set.
  EXPECT_NE(seen[2].LParam & (1u << 29), 0u);

  SendKey(FWindow.get(), GDK_KEY_F5, GdkModifierType(0), true);
  ASSERT_EQ(seen.size(), 4u);
  // 0x74 is the Windows virtual key code of F5.
  EXPECT_EQ(seen[3].VirtualKey, 0x74u);

  // Keys that type text are not accelerators; handled keys never reach the page.
  handle = false;
  // x types text, so it is not reported; F6 (0x75) is reported but not handled, so the page gets
  // both.
  SendKey(FWindow.get(), GDK_KEY_x, GdkModifierType(0), true);
  SendKey(FWindow.get(), GDK_KEY_F6, GdkModifierType(0), true);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.back().VirtualKey, 0x75u);
  ASSERT_TRUE(RunUntil([&] { return Evaluate("keys.includes('F6')").Json == "true"; }));
  // The page saw only x and F6: the handled Ctrl+S, Alt+F and F5 never reached it.
  EXPECT_EQ(Evaluate("keys.join(',')").Json, "\"x,F6\"");
  // WebKit hands the keys the page left alone back to the window; they are not reported again.
  EXPECT_FALSE(RunUntil([&] { return seen.size() > 5; }, std::chrono::milliseconds(300)));
}

TEST_F(ControllerTest, CapturePreviewEncodesTheVisiblePage) {
  Serve("file:///index.html", "<body style='background:#c00'>red</body>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  struct TCase {
    TImageFormat Format;
    std::vector<std::uint8_t> Signature;
  };
  const std::vector<TCase> cases = {
      {TImageFormat::Png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
      {TImageFormat::Jpeg, {0xFF, 0xD8, 0xFF}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.Format));
    // Shared, so the callback owns its result storage wherever it runs; E_PENDING_RESULT marks
    // "not answered yet".
    const auto image =
        std::make_shared<std::pair<HRESULT, std::vector<std::uint8_t>>>(E_PENDING_RESULT, std::vector<std::uint8_t>());
    ASSERT_EQ(FWebView->CapturePreview(test.Format,
                                       [image](HRESULT result, const std::vector<std::uint8_t>& bytes) {
                                         *image = {result, bytes};
                                       }),
              S_OK);
    ASSERT_TRUE(RunUntil([&] { return image->first != E_PENDING_RESULT; }));
    EXPECT_EQ(image->first, S_OK);
    ASSERT_GE(image->second.size(), test.Signature.size());
    // The first bytes must be the PNG or JPEG file signature.
    EXPECT_TRUE(std::equal(test.Signature.begin(), test.Signature.end(), image->second.begin()));
  }
}

TEST_F(ControllerTest, ClosingRemovesTheWebViewAndDropsWhatIsPending) {
  Serve("file:///index.html", "<title>x</title>");
  ASSERT_TRUE(NavigateAndWait("file:///index.html"));
  const auto completed = std::make_shared<bool>(false);
  ASSERT_EQ(FWebView->ExecuteScript("1", [completed](HRESULT, const std::string&) { *completed = true; }), S_OK);
  ASSERT_EQ(FController->Close(), S_OK);
  // Close takes the web view out of the layout at once.
  EXPECT_EQ(WebViewWidget(), nullptr);

  TRect bounds;
  std::string title;
  std::shared_ptr<IBrowserWebView> webView;
  bool flag = false;
  // Every call after Close, on the controller, the web view or the settings, answers
  // E_OBJECT_CLOSED.
  EXPECT_EQ(FController->Close(), E_OBJECT_CLOSED);
  EXPECT_EQ(FController->get_Bounds(bounds), E_OBJECT_CLOSED);
  EXPECT_EQ(FController->get_CoreWebView2(webView), E_OBJECT_CLOSED);
  EXPECT_EQ(FController->put_ZoomFactor(2), E_OBJECT_CLOSED);
  EXPECT_EQ(FWebView->Navigate("file:///index.html"), E_OBJECT_CLOSED);
  EXPECT_EQ(FWebView->get_DocumentTitle(title), E_OBJECT_CLOSED);
  EXPECT_EQ(FWebView->ExecuteScript("1", nullptr), E_OBJECT_CLOSED);
  EXPECT_EQ(FSettings->get_IsScriptEnabled(flag), E_OBJECT_CLOSED);
  // A completion after Close could call into a host that is already gone.
  EXPECT_FALSE(RunUntil([&] { return *completed; }, std::chrono::milliseconds(500)));
}

TEST_F(ControllerTest, DestroyingTheParentClosesTheController) {
  // Destroying the parent window is expected to close the controller without an explicit Close.
  FWindow.reset();
  double zoom = 0;
  EXPECT_EQ(FController->get_ZoomFactor(zoom), E_OBJECT_CLOSED);
}

TEST_F(ControllerTest, FocusMovesIntoThePageAndIsReported) {
  bool gotFocus = false;
  TScopedHandler<TEmptyEventArgs> got(FController->GotFocus(), [&](auto&) { gotFocus = true; });
  // The window is presented first so that focus can move into it.
  gtk_window_present(GTK_WINDOW(FWindow.get()));
  ASSERT_EQ(FController->MoveFocus(TMoveFocusReason::Next), S_OK);
  EXPECT_TRUE(gtk_widget_is_focus(WebViewWidget()));
  // GotFocus may arrive after MoveFocus returns, so the check waits up to five seconds.
  EXPECT_TRUE(RunUntil([&] { return gotFocus; }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace velarin::gui
