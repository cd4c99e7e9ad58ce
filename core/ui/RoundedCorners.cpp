/*
 * Maps a form's corner setting to the window manager's preference value and sends it through the
 * hook a live native window provided. SetRoundedCorners and WindowCreated both end in
 * ApplyRoundedCorners, so whichever comes second (the setting or the window) triggers the send.
 */
#include "core/ui/RoundedCorners.h"

#include <utility>

namespace velarin::Win11Forms {

std::uint32_t CornerPreference(TRoundedCornerType value, TRoundedCornerType moduleDefault) {
  if (value == TRoundedCornerType::rcDefault) value = moduleDefault;
  switch (value) {
    case TRoundedCornerType::rcOff:
      return kCornerPreferenceDoNotRound;
    case TRoundedCornerType::rcOn:
      return kCornerPreferenceRound;
    case TRoundedCornerType::rcSmall:
      return kCornerPreferenceRoundSmall;
    case TRoundedCornerType::rcDefault:
      break;
  }
  // Reached when rcDefault stays rcDefault even after the module default is substituted.
  return kCornerPreferenceDefault;
}

void TForm::SetRoundedCorners(TRoundedCornerType value) {
  FRoundedCorners = value;
  ApplyRoundedCorners();
}

void TForm::WindowCreated(TApplyCornerPreference apply) {
  FApplyCornerPreference = std::move(apply);
  ApplyRoundedCorners();
}

void TForm::WindowDestroyed() { FApplyCornerPreference = nullptr; }

void TForm::ApplyRoundedCorners() const {
  // Without a window the new setting is only stored, and WindowCreated sends it later.
  if (FApplyCornerPreference) FApplyCornerPreference(CornerPreference(FRoundedCorners));
}

}  // namespace velarin::Win11Forms
