#pragma once
// Translation between GDK key values and hardware key codes on one side and the virtual-key
// codes and scan codes that key messages carry on the other (letters and digits are their
// upper-case ASCII, F1 is 0x70, the arrows 0x25 to 0x28, ...).

#include <cstdint>

// GTK's own name of the event, declared here so that this header needs no GTK.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
using GdkEventKey = struct _GdkEventKey;

namespace velarin::platform {

// The virtual key of a GDK key value; 0 when the key has none. Shifted symbols have none:
// translate the key code without modifiers first ("!" is not a key, "1" is).
std::uint32_t VirtualKeyFromKeyval(std::uint32_t keyval);

// A GDK key value of the virtual key (the unshifted one for letters); 0 when none.
std::uint32_t KeyvalFromVirtualKey(std::uint32_t virtualKey);

// A key's scan code as a key message carries it: bits 0-7 the code, bit 8 the extended-key flag.
// From an X11 key code of the evdev driver; 0 when the key has none.
std::uint32_t ScanCodeFromKeycode(std::uint32_t hardwareKeycode);

// The virtual key of a key event: its key translated without modifiers other than Num Lock, in
// the event's keyboard group and, for layouts without Latin letters, in the first group.
std::uint32_t VirtualKeyFromKeyEvent(const GdkEventKey& event);

// The X11 key code of a scan code (bit 8 the extended-key flag); 0 when none.
std::uint32_t KeycodeFromScanCode(std::uint32_t scanCode);

}  // namespace velarin::platform
