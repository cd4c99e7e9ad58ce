// The services of TSysUtils that need a display.

#include "GuiTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "platform/SysUtils.h"

namespace velarin::gui {
namespace {

TEST(SysUtilsGuiTest, WindowTitlesAreListedUntrimmedAndBlankOnesLeftOut) {
  // Trailing spaces and non-ASCII bytes in the probe let an exact match show that titles are
  // neither trimmed nor re-encoded.
  const std::string probe = "caption-probe \xC3\xA9  ";
  const TWindowPtr titled(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(GTK_WINDOW(titled.get()), probe.c_str());
  const TWindowPtr blank(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(GTK_WINDOW(blank.get()), "   ");
  // Realized, not shown: hidden windows count too.
  gtk_widget_realize(titled.get());
  gtk_widget_realize(blank.get());

  // Seeded with an entry to check that GetWindowsCaptions replaces the vector's contents instead
  // of appending to them.
  std::vector<std::string> captions{"stale"};
  TSysUtils::GetWindowsCaptions(captions);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), probe), 1);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "stale"), 0);
  for (const std::string& caption : captions) {
    // Every listed caption has a non-whitespace character, so the all-space title of the blank
    // window was left out.
    EXPECT_NE(caption.find_first_not_of(" \t\r\n"), std::string::npos) << '"' << caption << '"';
  }
}

TEST(SysUtilsGuiTest, LegacyTitlesAndTheWindowManagersClientListAreRead) {
  // A window of an older program: WM_NAME only, in Latin-1.
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window root = DefaultRootWindow(display);
  Window windows[2] = {XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0),
                       XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)};
  // Set through plain Xlib, so these windows carry only the WM_NAME the comment above describes.
  XStoreName(display, windows[0], "legacy \xE9");
  XStoreName(display, windows[1], "second");
  std::vector<std::string> captions;
  TSysUtils::GetWindowsCaptions(captions);
  // The single Latin-1 byte is expected back converted to UTF-8.
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "legacy \xC3\xA9"), 1);

  // With a window manager only its clients count, in its order.
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Window listed[] = {windows[1], windows[0]};
  // The list names the two windows in reverse order of creation. With format 32, Xlib reads the
  // data as an array of long, which matches the Window type.
  XChangeProperty(display, root, clientList, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(listed), 2);
  TSysUtils::GetWindowsCaptions(captions);
  // The property and windows are removed before the check, so a failing expectation leaves nothing
  // behind for later tests.
  XDeleteProperty(display, root, clientList);
  for (const Window window : windows) XDestroyWindow(display, window);
  // Only the listed clients are expected, in list order. The other windows on the display no
  // longer appear.
  EXPECT_EQ(captions, (std::vector<std::string>{"second", "legacy \xC3\xA9"}));
}

TEST(SysUtilsGuiTest, TheBuiltEngineModuleReportsAnEngine) {
  // LastErrorText puts the reason for a failure into the test output.
  EXPECT_TRUE(TSysUtils::CheckEdgeIsInstalled(VELARIN_ENGINE_MODULE_PATH)) << TSysUtils::LastErrorText();
}

}  // namespace
}  // namespace velarin::gui
