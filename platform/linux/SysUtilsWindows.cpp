#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <memory>
#include <optional>

#include "core/text/Utf8.h"
#include "platform/SysUtils.h"

namespace velarin {

namespace {

struct TXFree {
  void operator()(void* data) const { XFree(data); }
};
using TXData = std::unique_ptr<unsigned char, TXFree>;

struct TXStringList {
  void operator()(char** list) const { XFreeStringList(list); }
};

// Windows may vanish while they are read: their errors are ignored instead of ending the
// process through the default X error handler.
class TErrorTrap {
public:
  explicit TErrorTrap(GdkDisplay* display) : FDisplay(display) { gdk_x11_display_error_trap_push(display); }
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;
  ~TErrorTrap() { gdk_x11_display_error_trap_pop_ignored(FDisplay); }

private:
  GdkDisplay* FDisplay;
};

struct TProperty {
  TXData Data;
  unsigned long Count = 0;  // items of the property's format
};

// The property when the window has it with the type and format asked for.
std::optional<TProperty> ReadProperty(Display* display, Window window, Atom property, Atom type, int format) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units; this asks for all of it.
  const int status = XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, False, type, &actualType,
                                        &actualFormat, &count, &bytesAfter, &data);
  TXData owned(data);
  if (status != Success || actualType != type || actualFormat != format) return std::nullopt;
  return TProperty{std::move(owned), count};
}

// The top-level windows: the window manager's client list, or without a window manager the
// children of the root window.
std::vector<Window> TopLevelWindows(GdkDisplay* gdkDisplay, Display* display, Window root) {
  const auto clients =
      ReadProperty(display, root, gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_CLIENT_LIST"), XA_WINDOW, 32);
  if (clients) {
    // Format 32 items arrive as longs.
    const auto* windows = reinterpret_cast<const Window*>(clients->Data.get());
    return std::vector<Window>(windows, windows + clients->Count);
  }
  Window rootReturn = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return {};
  const TXData owned(reinterpret_cast<unsigned char*>(children));
  return children != nullptr ? std::vector<Window>(children, children + count) : std::vector<Window>();
}

// WM_NAME in whatever encoding the window gave it (Latin-1, compound text, UTF-8).
std::string LegacyTitle(Display* display, Window window) {
  XTextProperty name{};
  if (!XGetWMName(display, window, &name)) return {};
  const TXData owned(name.value);
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &name, &list, &count) < Success || list == nullptr) return {};
  const std::unique_ptr<char*, TXStringList> ownedList(list);
  return count > 0 ? std::string(list[0]) : std::string();
}

std::string Title(GdkDisplay* gdkDisplay, Display* display, Window window) {
  const auto name = ReadProperty(display, window, gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_NAME"),
                                 gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "UTF8_STRING"), 8);
  if (name) return std::string(reinterpret_cast<const char*>(name->Data.get()), name->Count);
  return LegacyTitle(display, window);
}

bool IsBlank(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x20) return false;
  }
  return true;
}

}  // namespace

void TSysUtils::GetWindowsCaptions(std::vector<std::string>& windowsCaptionsList) {
  windowsCaptionsList.clear();
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay)) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  const TErrorTrap trap(gdkDisplay);
  for (const Window window : TopLevelWindows(gdkDisplay, display, DefaultRootWindow(display))) {
    // A title is whatever bytes the window set; the page gets valid UTF-8.
    std::string title = Utf8Sanitize(Title(gdkDisplay, display, window));
    if (!IsBlank(title)) windowsCaptionsList.push_back(std::move(title));
  }
}

}  // namespace velarin
