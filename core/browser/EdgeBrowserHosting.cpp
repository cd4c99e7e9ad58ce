// How the browser control follows its window: size, visibility and focus.

#include "core/browser/EdgeBrowser.h"

#include <climits>
#include <cmath>

namespace velarin {

using namespace engine;

namespace {

// Truncates toward zero; values beyond int (a huge SizeRatio) are clamped instead of
// overflowing.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= INT_MIN) return INT_MIN;
  if (value >= INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

void TCustomEdgeBrowser::Resize() {
  if (!FWebViewController || !FWindow) return;
  TRect bounds = FWindow->ClientRect();
  bounds.Bottom = TruncateToInt((static_cast<double>(bounds.Bottom) - bounds.Top) * FSizeRatio + bounds.Top);
  bounds.Right = TruncateToInt((static_cast<double>(bounds.Right) - bounds.Left) * FSizeRatio + bounds.Left);
  Record(FWebViewController->put_Bounds(bounds));
}

void TCustomEdgeBrowser::SetSizeRatio(double sizeRatio) {
  FSizeRatio = sizeRatio;
  Resize();
}

void TCustomEdgeBrowser::VisibleChanged() {
  if (FWebViewController && FWindow) Record(FWebViewController->put_IsVisible(FWindow->IsVisible()));
}

void TCustomEdgeBrowser::SystemCommand(TSystemCommand command) {
  if (!FWebViewController) return;
  if (command == TSystemCommand::Minimize) Record(FWebViewController->put_IsVisible(false));
  if (command == TSystemCommand::Restore) Record(FWebViewController->put_IsVisible(true));
}

void TCustomEdgeBrowser::SetFocus() {
  if (FWindow) FWindow->Focus();
  if (FWebViewController) Record(FWebViewController->MoveFocus(TMoveFocusReason::Programmatic));
}

void TCustomEdgeBrowser::DoEnter() {
  if (auto handler = OnEnter) handler(*this);
  // When the page itself took the focus, handing it to the page again would be redundant.
  if (!FWebViewFocusEventActive && FWebViewController) {
    Record(FWebViewController->MoveFocus(TMoveFocusReason::Programmatic));
  }
}

void TCustomEdgeBrowser::DoExit() {
  if (auto handler = OnExit) handler(*this);
}

}  // namespace velarin
