#pragma once
// Win11Forms: the corner preference of the program's own top-level windows (rounded,
// rounded small or square), sent to the window manager whenever a window is created and
// whenever the preference changes. Where the window manager has no such setting, the
// window's hook does nothing and nothing is reported.

#include <cstdint>
#include <functional>

namespace velarin::Win11Forms {

enum class TRoundedCornerType : std::uint8_t { rcDefault, rcOff, rcOn, rcSmall };

// The window manager's 32-bit corner preference values.
inline constexpr std::uint32_t kCornerPreferenceDefault = 0;
inline constexpr std::uint32_t kCornerPreferenceDoNotRound = 1;
inline constexpr std::uint32_t kCornerPreferenceRound = 2;
inline constexpr std::uint32_t kCornerPreferenceRoundSmall = 3;

// What a window left at rcDefault asks for.
inline constexpr TRoundedCornerType kDefaultRoundedCorners = TRoundedCornerType::rcOn;

// rcDefault stands for moduleDefault; a moduleDefault of rcDefault leaves the choice to the
// window manager.
std::uint32_t CornerPreference(TRoundedCornerType value, TRoundedCornerType moduleDefault = kDefaultRoundedCorners);

// The preference part of a form: the window that embeds it reports when its native window
// exists, with a hook that sends a preference value to that window.
class TForm {
public:
  using TApplyCornerPreference = std::function<void(std::uint32_t preference)>;

  TRoundedCornerType RoundedCorners() const { return FRoundedCorners; }
  // Applied at once when the window exists, else when it is created.
  void SetRoundedCorners(TRoundedCornerType value);

  // After every creation of the native window; applies the preference through `apply`.
  void WindowCreated(TApplyCornerPreference apply);
  void WindowDestroyed();

private:
  void ApplyRoundedCorners() const;

  TRoundedCornerType FRoundedCorners = TRoundedCornerType::rcDefault;
  TApplyCornerPreference FApplyCornerPreference;  // empty while there is no window
};

}  // namespace velarin::Win11Forms
