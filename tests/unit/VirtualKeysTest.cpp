/*
 * Tests the two-way mappings between GDK key values and virtual-key numbers, and between X11 key
 * codes and scan codes. Several key values can map to one virtual key, while the reverse mapping
 * yields only one of them. Zero is the "no key" result in every direction.
 */
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <cstdint>
#include <vector>

#include "platform/linux/VirtualKeys.h"

namespace velarin::platform {
namespace {

TEST(VirtualKeysTest, KeyvalsMapToVirtualKeysAndBack) {
  struct TCase {
    std::uint32_t Keyval;
    std::uint32_t VirtualKey;
    // This is false where several key values share a virtual key. Letters map to uppercase
    // character codes, yet 'A' maps back to the lowercase GDK_KEY_a, so GDK_KEY_Z is not expected
    // back.
    bool RoundTrips;  // the key value is the one a virtual key maps back to
  };
  // Return and keypad Enter share 0x0D, Tab and ISO_Left_Tab share 0x09, and equal and plus share
  // 0xBB. F1 to F24 run contiguously from 0x70 to 0x87.
  const std::vector<TCase> cases = {
      {GDK_KEY_a, 'A', true},
      {GDK_KEY_Z, 'Z', false},
      {GDK_KEY_s, 'S', true},
      {GDK_KEY_0, '0', true},
      {GDK_KEY_9, '9', true},
      {GDK_KEY_F1, 0x70, true},
      {GDK_KEY_F12, 0x7B, true},
      {GDK_KEY_F24, 0x87, true},
      {GDK_KEY_Return, 0x0D, true},
      {GDK_KEY_KP_Enter, 0x0D, false},
      {GDK_KEY_Escape, 0x1B, true},
      {GDK_KEY_Tab, 0x09, true},
      {GDK_KEY_ISO_Left_Tab, 0x09, false},
      {GDK_KEY_BackSpace, 0x08, true},
      {GDK_KEY_space, 0x20, true},
      {GDK_KEY_Left, 0x25, true},
      {GDK_KEY_Up, 0x26, true},
      {GDK_KEY_Right, 0x27, true},
      {GDK_KEY_Down, 0x28, true},
      {GDK_KEY_Delete, 0x2E, true},
      {GDK_KEY_Insert, 0x2D, true},
      {GDK_KEY_Home, 0x24, true},
      {GDK_KEY_End, 0x23, true},
      {GDK_KEY_Page_Up, 0x21, true},
      {GDK_KEY_Page_Down, 0x22, true},
      {GDK_KEY_Shift_L, 0x10, true},
      {GDK_KEY_Control_R, 0x11, false},
      {GDK_KEY_Alt_L, 0x12, true},
      {GDK_KEY_KP_0, 0x60, true},
      {GDK_KEY_KP_9, 0x69, true},
      {GDK_KEY_KP_Add, 0x6B, true},
      {GDK_KEY_KP_Subtract, 0x6D, true},
      {GDK_KEY_equal, 0xBB, true},
      {GDK_KEY_plus, 0xBB, false},
      {GDK_KEY_minus, 0xBD, true},
      {GDK_KEY_comma, 0xBC, true},
      {GDK_KEY_period, 0xBE, true},
      {GDK_KEY_slash, 0xBF, true},
      {GDK_KEY_grave, 0xC0, true},
      {GDK_KEY_Super_L, 0x5B, true},
      {GDK_KEY_Menu, 0x5D, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Keyval);
    EXPECT_EQ(VirtualKeyFromKeyval(test.Keyval), test.VirtualKey);
    if (test.RoundTrips) {
      EXPECT_EQ(KeyvalFromVirtualKey(test.VirtualKey), test.Keyval);
    }
  }
  // Shifted symbols are not keys of their own; neither are unknown values.
  for (const std::uint32_t keyval : {std::uint32_t{GDK_KEY_exclam}, std::uint32_t{GDK_KEY_at},
                                     std::uint32_t{GDK_KEY_VoidSymbol}, std::uint32_t{0}}) {
    // Each of these must give 0, never a guessed key.
    EXPECT_EQ(VirtualKeyFromKeyval(keyval), 0u) << keyval;
  }
  // 0 and 0xFF have no key value.
  EXPECT_EQ(KeyvalFromVirtualKey(0), 0u);
  EXPECT_EQ(KeyvalFromVirtualKey(0xFF), 0u);
}

TEST(VirtualKeysTest, KeycodesMapToScanCodesAndBack) {
  struct TCase {
    std::uint32_t Keycode;  // X11 evdev key code
    std::uint32_t ScanCode;
  };
  // A scan code with bit 0x100 set is an extended key. Keypad Enter shares 0x1C with Return but
  // carries that bit, so the two stay distinct in both directions.
  const std::vector<TCase> cases = {
      {9, 0x01},            // Escape
      {38, 0x1E},           // A
      {36, 0x1C},           // Return
      {104, 0x1C | 0x100},  // keypad Enter: same code, extended
      {111, 0x48 | 0x100},  // Up
      {119, 0x53 | 0x100},  // Delete
      {108, 0x38 | 0x100},  // right Alt
      {96, 0x58},           // F12
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Keycode);
    EXPECT_EQ(ScanCodeFromKeycode(test.Keycode), test.ScanCode);
    EXPECT_EQ(KeycodeFromScanCode(test.ScanCode), test.Keycode);
  }
  // Key codes outside the table give 0, and so do scan codes 0 and 0x17F.
  EXPECT_EQ(ScanCodeFromKeycode(0), 0u);
  EXPECT_EQ(ScanCodeFromKeycode(8), 0u);
  EXPECT_EQ(ScanCodeFromKeycode(255), 0u);
  EXPECT_EQ(KeycodeFromScanCode(0), 0u);
  EXPECT_EQ(KeycodeFromScanCode(0x7F | 0x100), 0u);
}

}  // namespace
}  // namespace velarin::platform
