#pragma once
// The user-interface thread's queue of pending procedures on the GLib main loop.

#include "core/browser/BrowserPlatform.h"

namespace velarin::platform {

// Posts to the default main context; the procedure runs from the main loop at default priority
// (ahead of redrawing), and an exception escaping it goes to ReportUncaughtError.
class TGLibUiQueue final : public IUiQueue {
public:
  void Post(std::function<void()> procedure) override;
};

}  // namespace velarin::platform
