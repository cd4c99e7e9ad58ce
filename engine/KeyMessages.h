#pragma once
// Key events of GTK as the key messages that AcceleratorKeyPressed reports.

#include "core/browser/EngineInterface.h"

#include <gdk/gdk.h>

#include <optional>

namespace velarin::engine {

struct TKeyMessage {
  TKeyEventKind Kind;
  std::uint32_t VirtualKey;
  std::int32_t LParam;
};

// The message of a key press or release when the key is an accelerator: Ctrl or Alt is held,
// or the key types no character. Kind: SystemKeyDown/Up while Alt is held (or for Alt itself).
// LParam: repeat count 1, the scan code and extended-key flag, Alt in bit 29, the previous key
// state in bit 30 (wasDown for a press, always set for a release), bit 31 set for a release.
std::optional<TKeyMessage> AcceleratorKeyMessage(const GdkEventKey& event, bool wasDown);

}  // namespace velarin::engine
