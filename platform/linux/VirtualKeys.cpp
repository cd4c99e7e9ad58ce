/*
 * Maps GDK key values to virtual-key codes and back, and evdev X11 key codes to scan codes and
 * back. Letters, digits, function keys and keypad digits are computed from contiguous ranges, and
 * every other key goes through kSpecialKeys, which is searched linearly in both directions. A scan
 * code is either a plain input code, equal to the scan code, or one of the few extended codes in
 * kExtendedInputCodes, which carry bit 8. VirtualKeyFromKeyEvent translates the hardware key code
 * again through the keymap, so the virtual key does not depend on Shift or on a layout without
 * Latin letters.
 */
#include "platform/linux/VirtualKeys.h"

#include <gdk/gdk.h>

#include <array>
#include <utility>

namespace velarin::platform {
namespace {

// One row of the two-way table; several key values may share one virtual key, as Tab and
// ISO_Left_Tab do.
struct TKeyPair {
  std::uint32_t Keyval;
  std::uint32_t VirtualKey;
};

// Keys other than letters, digits, function keys and the keypad digits. The first entry of a
// virtual key is the one KeyvalFromVirtualKey gives.
constexpr std::array kSpecialKeys = {
    TKeyPair{GDK_KEY_BackSpace, 0x08},    TKeyPair{GDK_KEY_Tab, 0x09},         TKeyPair{GDK_KEY_ISO_Left_Tab, 0x09},
    TKeyPair{GDK_KEY_Clear, 0x0C},        TKeyPair{GDK_KEY_KP_Begin, 0x0C},    TKeyPair{GDK_KEY_Return, 0x0D},
    TKeyPair{GDK_KEY_KP_Enter, 0x0D},     TKeyPair{GDK_KEY_Shift_L, 0x10},     TKeyPair{GDK_KEY_Shift_R, 0x10},
    TKeyPair{GDK_KEY_Control_L, 0x11},    TKeyPair{GDK_KEY_Control_R, 0x11},   TKeyPair{GDK_KEY_Alt_L, 0x12},
    TKeyPair{GDK_KEY_Alt_R, 0x12},        TKeyPair{GDK_KEY_Meta_L, 0x12},      TKeyPair{GDK_KEY_Meta_R, 0x12},
    TKeyPair{GDK_KEY_Pause, 0x13},        TKeyPair{GDK_KEY_Caps_Lock, 0x14},   TKeyPair{GDK_KEY_Escape, 0x1B},
    TKeyPair{GDK_KEY_space, 0x20},        TKeyPair{GDK_KEY_KP_Space, 0x20},    TKeyPair{GDK_KEY_Page_Up, 0x21},
    TKeyPair{GDK_KEY_KP_Page_Up, 0x21},   TKeyPair{GDK_KEY_Page_Down, 0x22},   TKeyPair{GDK_KEY_KP_Page_Down, 0x22},
    TKeyPair{GDK_KEY_End, 0x23},          TKeyPair{GDK_KEY_KP_End, 0x23},      TKeyPair{GDK_KEY_Home, 0x24},
    TKeyPair{GDK_KEY_KP_Home, 0x24},      TKeyPair{GDK_KEY_Left, 0x25},        TKeyPair{GDK_KEY_KP_Left, 0x25},
    TKeyPair{GDK_KEY_Up, 0x26},           TKeyPair{GDK_KEY_KP_Up, 0x26},       TKeyPair{GDK_KEY_Right, 0x27},
    TKeyPair{GDK_KEY_KP_Right, 0x27},     TKeyPair{GDK_KEY_Down, 0x28},        TKeyPair{GDK_KEY_KP_Down, 0x28},
    TKeyPair{GDK_KEY_Select, 0x29},       TKeyPair{GDK_KEY_Execute, 0x2B},     TKeyPair{GDK_KEY_Print, 0x2C},
    TKeyPair{GDK_KEY_Sys_Req, 0x2C},      TKeyPair{GDK_KEY_Insert, 0x2D},      TKeyPair{GDK_KEY_KP_Insert, 0x2D},
    TKeyPair{GDK_KEY_Delete, 0x2E},       TKeyPair{GDK_KEY_KP_Delete, 0x2E},   TKeyPair{GDK_KEY_Help, 0x2F},
    TKeyPair{GDK_KEY_Super_L, 0x5B},      TKeyPair{GDK_KEY_Super_R, 0x5C},     TKeyPair{GDK_KEY_Menu, 0x5D},
    TKeyPair{GDK_KEY_KP_Multiply, 0x6A},  TKeyPair{GDK_KEY_KP_Add, 0x6B},      TKeyPair{GDK_KEY_KP_Separator, 0x6C},
    TKeyPair{GDK_KEY_KP_Subtract, 0x6D},  TKeyPair{GDK_KEY_KP_Decimal, 0x6E},  TKeyPair{GDK_KEY_KP_Divide, 0x6F},
    TKeyPair{GDK_KEY_Num_Lock, 0x90},     TKeyPair{GDK_KEY_Scroll_Lock, 0x91}, TKeyPair{GDK_KEY_semicolon, 0xBA},
    TKeyPair{GDK_KEY_equal, 0xBB},        TKeyPair{GDK_KEY_plus, 0xBB},        TKeyPair{GDK_KEY_comma, 0xBC},
    TKeyPair{GDK_KEY_minus, 0xBD},        TKeyPair{GDK_KEY_period, 0xBE},      TKeyPair{GDK_KEY_slash, 0xBF},
    TKeyPair{GDK_KEY_grave, 0xC0},        TKeyPair{GDK_KEY_bracketleft, 0xDB}, TKeyPair{GDK_KEY_backslash, 0xDC},
    TKeyPair{GDK_KEY_bracketright, 0xDD}, TKeyPair{GDK_KEY_apostrophe, 0xDE},  TKeyPair{GDK_KEY_less, 0xE2},
};

// F1 to F24 are contiguous both as key values and as virtual keys 0x70 to 0x87; e.g. F10 is 0x70 +
// 9 = 0x79.
constexpr std::uint32_t kFunctionKeyCount = 24;
constexpr std::uint32_t kVirtualKeyF1 = 0x70;
// Keypad digits 0 to 9 are virtual keys 0x60 to 0x69.
constexpr std::uint32_t kVirtualKeyNumpad0 = 0x60;

// X11 key codes of the evdev driver are the Linux input codes plus 8; the input codes below
// 89 are the scan codes themselves, the keys past them send an 0xE0-prefixed (extended) code.
constexpr std::uint32_t kEvdevOffset = 8;
constexpr std::uint32_t kLastPlainInputCode = 88;
// Bit 8 of an extended scan code; e.g. Home gives 0x47 | 0x100 = 0x147.
constexpr std::uint32_t kExtendedFlag = 0x100;
// Input codes above 88 that have an extended scan code; any other input code above 88 gets none.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 17> kExtendedInputCodes = {{
    {96, 0x1C},   // keypad Enter
    {97, 0x1D},   // right Ctrl
    {98, 0x35},   // keypad /
    {99, 0x37},   // Print Screen
    {100, 0x38},  // right Alt
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
    {125, 0x5B},  // left Super
    {126, 0x5C},  // right Super
}};

}  // namespace

// Ranges come first, then the table; lower- and upper-case letters both give the upper-case ASCII,
// e.g. GDK_KEY_c gives 'A' + 2 = 'C'.
std::uint32_t VirtualKeyFromKeyval(std::uint32_t keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval < GDK_KEY_F1 + kFunctionKeyCount) return kVirtualKeyF1 + (keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return kVirtualKeyNumpad0 + (keyval - GDK_KEY_KP_0);
  // A key value missing from the table gives 0, as shifted symbols such as "!" do.
  for (const auto& pair : kSpecialKeys) {
    if (pair.Keyval == keyval) return pair.VirtualKey;
  }
  return 0;
}

std::uint32_t KeyvalFromVirtualKey(std::uint32_t virtualKey) {
  // Letters give the lower-case key value, e.g. 'C' gives GDK_KEY_a + 2, which is GDK_KEY_c.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return GDK_KEY_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return GDK_KEY_0 + (virtualKey - '0');
  if (virtualKey >= kVirtualKeyF1 && virtualKey < kVirtualKeyF1 + kFunctionKeyCount) {
    return GDK_KEY_F1 + (virtualKey - kVirtualKeyF1);
  }
  if (virtualKey >= kVirtualKeyNumpad0 && virtualKey <= kVirtualKeyNumpad0 + 9) {
    return GDK_KEY_KP_0 + (virtualKey - kVirtualKeyNumpad0);
  }
  // The first row with this virtual key wins, so 0x12 gives Alt_L rather than Meta_L and 0x0D
  // gives Return rather than KP_Enter; reordering the table changes these results.
  for (const auto& pair : kSpecialKeys) {
    if (pair.VirtualKey == virtualKey) return pair.Keyval;
  }
  return 0;
}

// The key code is translated again instead of trusting event.keyval, which already reflects Shift
// and the active layout.
std::uint32_t VirtualKeyFromKeyEvent(const GdkEventKey& event) {
  GdkKeymap* keymap =
      gdk_keymap_get_for_display(event.window ? gdk_window_get_display(event.window) : gdk_display_get_default());
  // Only Num Lock is kept, so keypad keys still give their digits (KP_1 gives 0x61), while Shift
  // and Caps Lock are dropped.
  const auto state = static_cast<GdkModifierType>(event.state & GDK_MOD2_MASK);
  // The event's own group is tried first, then group 0; a group whose key value gives no virtual
  // key, such as a Cyrillic letter, falls through to the next.
  for (const int group : {static_cast<int>(event.group), 0}) {
    guint keyval = 0;
    if (keymap && gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, state, group, &keyval, nullptr,
                                                      nullptr, nullptr)) {
      if (const std::uint32_t virtualKey = VirtualKeyFromKeyval(keyval)) return virtualKey;
    }
  }
  // When neither group gives a virtual key, or no keymap is found, the event's own key value
  // decides.
  return VirtualKeyFromKeyval(event.keyval);
}

// E.g. key code 36 is input code 28, scan code 0x1C; key code 104 is input code 96, keypad Enter,
// scan code 0x11C.
std::uint32_t ScanCodeFromKeycode(std::uint32_t hardwareKeycode) {
  // Key codes 0 to 8 have no input code; returning here also keeps the unsigned subtraction below
  // from wrapping.
  if (hardwareKeycode <= kEvdevOffset) return 0;
  const std::uint32_t inputCode = hardwareKeycode - kEvdevOffset;
  if (inputCode <= kLastPlainInputCode) return inputCode;
  for (const auto& [code, scanCode] : kExtendedInputCodes) {
    if (code == inputCode) return scanCode | kExtendedFlag;
  }
  // Input codes above 88 that are missing from the table have no scan code.
  return 0;
}

// The inverse of ScanCodeFromKeycode: 0x11C gives 96 + 8 = 104, and 0x1C gives 28 + 8 = 36.
std::uint32_t KeycodeFromScanCode(std::uint32_t scanCode) {
  if ((scanCode & kExtendedFlag) != 0) {
    for (const auto& [code, extendedCode] : kExtendedInputCodes) {
      if ((extendedCode | kExtendedFlag) == scanCode) return code + kEvdevOffset;
    }
    return 0;
  }
  // Scan code 0 and codes above 88 without bit 8 have no key code; a value such as 0x200 lacks bit
  // 8 and is refused by this range check too.
  if (scanCode == 0 || scanCode > kLastPlainInputCode) return 0;
  return scanCode + kEvdevOffset;
}

}  // namespace velarin::platform
