#pragma once
// What the browser control needs from the platform layer: the engine module, the
// user-interface thread's queue and its own native window. Tests put fakes in their place.

#include "core/browser/EngineInterface.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velarin {

// Loads the engine module once per process and keeps it loaded; a failed load is tried again
// at the next call. Safe to call from any thread.
class IEngineLoader {
public:
  virtual ~IEngineLoader() = default;
  // nullptr when the file is missing or is not an engine module.
  virtual engine::IEngineModule* Load(const std::string& modulePath) = 0;
};

// The queue of pending procedures of the user-interface thread: a posted procedure runs later
// from the main loop, never inside Post. Post may be called from any thread. An exception
// escaping a procedure goes to the application's handler of uncaught errors.
class IUiQueue {
public:
  virtual ~IUiQueue() = default;
  virtual void Post(std::function<void()> procedure) = 0;
};

// The control's own native window inside its parent.
class IControlWindow {
public:
  virtual ~IControlWindow() = default;
  // The handle a controller places its web view in (created on first use).
  virtual engine::TNativeWindow Handle() = 0;
  virtual engine::TRect ClientRect() = 0;
  virtual bool IsVisible() = 0;
  // Gives the input focus to the control's window itself.
  virtual void Focus() = 0;
  // Asks the topmost window that contains the control whether the key is one of its shortcuts
  // (menu and action shortcuts) and, if so, runs it.
  virtual bool IsShortcut(engine::TKeyEventKind kind, std::uint32_t virtualKey, std::int32_t keyData) = 0;
};

}  // namespace velarin
