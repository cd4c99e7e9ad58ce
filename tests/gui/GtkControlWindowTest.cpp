// The browser control's own window on GTK.

#include "GuiTestSupport.h"
#include "KeyEvents.h"

#include <gdk/gdkkeysyms.h>

#include "platform/linux/GtkControlWindow.h"
#include "platform/linux/VirtualKeys.h"

namespace velarin::gui {
namespace {

// Each test gets a 400 by 300 toplevel holding a box, with the control window built on that box.
// Nothing is shown yet, so each test chooses when the window appears.
class GtkControlWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    FWindow.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(FWindow.get()), 400, 300);
    FBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(FWindow.get()), FBox);
    FControlWindow = std::make_unique<platform::TGtkControlWindow>(FBox);
  }
  void TearDown() override {
    // The control window goes before the toplevel it lives in. Draining the main context then runs
    // any work still queued, so it cannot reach the next test.
    FControlWindow.reset();
    FWindow.reset();
    DrainMainContext();
  }

  // An accelerator of the toplevel window that counts its activations.
  void AddAccelerator(guint keyval, GdkModifierType modifiers) {
    GtkAccelGroup* group = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(FWindow.get()), group);
    // Each activation adds one to FActivations and returns TRUE to mark the key as handled.
    GClosure* closure =
        g_cclosure_new(G_CALLBACK(+[](GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer count) {
                         ++*static_cast<int*>(count);
                         return TRUE;
                       }),
                       &FActivations, nullptr);
    gtk_accel_group_connect(group, keyval, modifiers, GTK_ACCEL_VISIBLE, closure);
    // The window keeps its own reference to the group, so the test's reference can be dropped
    // here.
    g_object_unref(group);
  }

  // Builds a window-state event and delivers it straight to the toplevel. The GdkWindow is
  // referenced because gdk_event_free releases the event's window.
  void SendWindowState(GdkWindowState changed, GdkWindowState state) {
    const platform::TGlibPtr<GdkEvent, gdk_event_free> event(gdk_event_new(GDK_WINDOW_STATE));
    event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(FWindow.get())));
    event->window_state.changed_mask = changed;
    event->window_state.new_window_state = state;
    gtk_widget_event(FWindow.get(), event.get());
  }

public:
  TWindowPtr FWindow;
  GtkWidget* FBox = nullptr;
  std::unique_ptr<platform::TGtkControlWindow> FControlWindow;
  int FActivations = 0;
  bool FLastAnswer = false;
};

TEST_F(GtkControlWindowTest, TheLayoutFillsTheParentAndReportsItsSize) {
  // Before the handle exists or anything is shown, the client rect is empty and the window reports
  // itself hidden.
  EXPECT_EQ(FControlWindow->ClientRect(), TRect{});
  EXPECT_FALSE(FControlWindow->IsVisible());
  int resizes = 0;
  FControlWindow->OnResize = [&] { ++resizes; };

  // Handle makes a GtkLayout on first use and puts it into the box; later calls return the same
  // widget.
  auto* layout = static_cast<GtkWidget*>(FControlWindow->Handle());
  ASSERT_TRUE(GTK_IS_LAYOUT(layout));
  EXPECT_EQ(FControlWindow->Handle(), layout);  // made once
  EXPECT_EQ(gtk_widget_get_parent(layout), FBox);
  gtk_widget_show_all(FWindow.get());
  // The toplevel's 400 by 300 default size reaches the layout after allocation, and each
  // allocation fires OnResize.
  ASSERT_TRUE(RunUntil([&] { return FControlWindow->ClientRect() == TRect{0, 0, 400, 300}; }));
  EXPECT_GT(resizes, 0);
  EXPECT_TRUE(FControlWindow->IsVisible());

  // Destroying the control window takes its layout out of the box.
  FControlWindow.reset();
  GList* children = gtk_container_get_children(GTK_CONTAINER(FBox));
  EXPECT_EQ(children, nullptr);  // the layout left with the control window
  g_list_free(children);
}

TEST_F(GtkControlWindowTest, VisibilityAndWindowStateChangesAreReported) {
  int visibilityChanges = 0, minimised = 0, restored = 0;
  FControlWindow->OnVisibilityChanged = [&] { ++visibilityChanges; };
  FControlWindow->OnMinimize = [&] { ++minimised; };
  FControlWindow->OnRestore = [&] { ++restored; };
  FControlWindow->Handle();
  gtk_widget_show_all(FWindow.get());
  // Showing the toplevel is one visibility change; hiding and showing the box each add one more.
  EXPECT_EQ(visibilityChanges, 1);

  gtk_widget_hide(FBox);
  EXPECT_EQ(visibilityChanges, 2);
  EXPECT_FALSE(FControlWindow->IsVisible());
  gtk_widget_show(FBox);
  EXPECT_EQ(visibilityChanges, 3);
  EXPECT_TRUE(FControlWindow->IsVisible());

  // The second iconified event is no new transition, so it adds no minimise. Maximising while
  // still iconified adds none either, and clearing the iconified bit counts as one restore.
  SendWindowState(GDK_WINDOW_STATE_ICONIFIED, GDK_WINDOW_STATE_ICONIFIED);
  SendWindowState(GDK_WINDOW_STATE_ICONIFIED, GDK_WINDOW_STATE_ICONIFIED);
  EXPECT_EQ(minimised, 1);
  SendWindowState(GDK_WINDOW_STATE_MAXIMIZED, GdkWindowState(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED));
  EXPECT_EQ(minimised, 1);
  SendWindowState(GDK_WINDOW_STATE_ICONIFIED, GdkWindowState(0));
  EXPECT_EQ(restored, 1);

  // A callback that throws does not unwind through GTK.
  FControlWindow->OnMinimize = [] { throw std::runtime_error("from the control"); };
  // The test passes only if the exception is caught before it can reach GTK.
  SendWindowState(GDK_WINDOW_STATE_ICONIFIED, GDK_WINDOW_STATE_ICONIFIED);
}

TEST_F(GtkControlWindowTest, ShortcutsOfTheToplevelRunFromKeyMessages) {
  AddAccelerator(GDK_KEY_F5, GdkModifierType(0));
  AddAccelerator(GDK_KEY_s, GDK_CONTROL_MASK);
  FControlWindow->Handle();
  gtk_widget_show_all(FWindow.get());

  const auto keyData = [](guint keyval) {
    // Key data laid out as a key message's parameter: a repeat count of 1 in the low bits and the
    // scan code from bit 16 up, since << binds tighter than |.
    return static_cast<std::int32_t>(1 | platform::ScanCodeFromKeycode(KeycodeOf(keyval)) << 16);
  };
  // A key down that matches the F5 accelerator activates it once. A key up, or a key with no
  // accelerator, is no shortcut and activates nothing.
  EXPECT_TRUE(FControlWindow->IsShortcut(TKeyEventKind::KeyDown, 0x74, keyData(GDK_KEY_F5)));
  EXPECT_EQ(FActivations, 1);
  EXPECT_FALSE(FControlWindow->IsShortcut(TKeyEventKind::KeyUp, 0x74, keyData(GDK_KEY_F5)));
  EXPECT_FALSE(FControlWindow->IsShortcut(TKeyEventKind::KeyDown, 0x75, keyData(GDK_KEY_F6)));
  EXPECT_EQ(FActivations, 1);

  // Asked while the key press is handled, the control window uses that event with its modifiers.
  bool shortcut = false;
  // IsShortcut is asked from inside the toplevel's own key-press handler, with only the hardware
  // keycode as key data. The Ctrl modifier must come from the event being handled.
  const gulong handler = g_signal_connect(
      FWindow.get(), "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
        auto* test = static_cast<GtkControlWindowTest*>(self);
        test->FLastAnswer = test->FControlWindow->IsShortcut(TKeyEventKind::KeyDown, 'S',
                                                             static_cast<std::int32_t>(event->hardware_keycode));
        // Returning TRUE stops GTK's default key handling, so the second activation can only come
        // from IsShortcut.
        return TRUE;
      }),
      this);
  SendKey(FWindow.get(), GDK_KEY_s, GDK_CONTROL_MASK, true);
  shortcut = FLastAnswer;
  g_signal_handler_disconnect(FWindow.get(), handler);
  EXPECT_TRUE(shortcut);
  EXPECT_EQ(FActivations, 2);
}

}  // namespace
}  // namespace velarin::gui
