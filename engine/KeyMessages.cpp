/*
 * Turns a GTK key event into the accelerator key message the host receives. A key that types a
 * character while neither Ctrl nor Alt is held is left to the page, and a key with no virtual key
 * is dropped. Every other key gets a kind, chosen by Alt and by press or release, and an LParam
 * packed from the bit constants below.
 */
#include "engine/KeyMessages.h"

#include "platform/linux/VirtualKeys.h"

namespace velarin::engine {
namespace {

constexpr std::uint32_t kRepeatCountOne = 1;
constexpr std::uint32_t kScanCodeShift = 16;
constexpr std::uint32_t kContextCodeFlag = 1u << 29;
constexpr std::uint32_t kPreviousStateFlag = 1u << 30;
constexpr std::uint32_t kTransitionFlag = 1u << 31;
constexpr gunichar kDelete = 0x7F;

bool TypesCharacter(guint keyval) {
  const gunichar character = gdk_keyval_to_unicode(keyval);
  return character != 0 && character != kDelete;
}

}  // namespace

std::optional<TKeyMessage> AcceleratorKeyMessage(const GdkEventKey& event, bool wasDown) {
  const bool release = event.type == GDK_KEY_RELEASE;
  const bool altKey = event.keyval == GDK_KEY_Alt_L || event.keyval == GDK_KEY_Alt_R;
  const bool alt = (event.state & GDK_MOD1_MASK) != 0 || altKey;
  const bool control = (event.state & GDK_CONTROL_MASK) != 0;
  // For example, Shift+a types 'a' and yields nothing, while Ctrl+a and F5 go on. F5 has no
  // Unicode character, and Delete maps to 0x7F, so both count as typing none.
  if (!alt && !control && TypesCharacter(event.keyval)) return std::nullopt;

  const std::uint32_t virtualKey = platform::VirtualKeyFromKeyEvent(event);
  if (virtualKey == 0) return std::nullopt;

  // The scan code lands in bits 16 and up; a scan code of 0x1E gives 1 | 0x1E << 16 = 0x001E0001.
  std::uint32_t lParam = kRepeatCountOne | platform::ScanCodeFromKeycode(event.hardware_keycode) << kScanCodeShift;
  if (alt) lParam |= kContextCodeFlag;
  if (release || wasDown) lParam |= kPreviousStateFlag;
  if (release) lParam |= kTransitionFlag;

  TKeyEventKind kind;
  if (alt) {
    kind = release ? TKeyEventKind::SystemKeyUp : TKeyEventKind::SystemKeyDown;
  } else {
    kind = release ? TKeyEventKind::KeyUp : TKeyEventKind::KeyDown;
  }
  // The cast keeps the bit pattern, so every release, with bit 31 set, comes out as a negative
  // LParam.
  return TKeyMessage{kind, virtualKey, static_cast<std::int32_t>(lParam)};
}

}  // namespace velarin::engine
