#pragma once
// The runtime's own modal message dialog, used before the application's pages exist.

#include <string>
#include <vector>

namespace velarin {

enum class TMsgDlgType { Error, Confirmation };
enum class TMsgDlgBtn { Yes, Cancel };

// Result codes of the buttons, as the callers compare them.
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;

// Shows `message` with the icon of `kind` and one button per member of `buttons` (in the order
// Yes, Cancel); the i-th button gets the i-th caption. Yes is the default button. Returns the
// code of the button pressed; Esc and the close box give mrCancel.
int ShowMessageDialog(const std::string& message, TMsgDlgType kind, const std::vector<TMsgDlgBtn>& buttons,
                      const std::vector<std::string>& captions, const std::string& title);

}  // namespace velarin
