#pragma once

namespace velarin::runtime {

// Shows startup message `index` in the error dialog (title message 1, one button captioned
// with message 3), or on the standard error stream when there is no display. The caller ends
// the process afterwards.
void ShowStartupError(int index, bool haveDisplay);

}  // namespace velarin::runtime
