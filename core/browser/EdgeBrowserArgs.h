#pragma once
// The argument objects the browser control hands to the handlers of six of its events: each
// wraps the engine's arguments, which the handler reads and answers through ArgsInterface.
// An object lives only while its handler runs; a handler must not keep it.

#include "core/browser/EngineInterface.h"

namespace velarin {

template <typename TArgsInterface>
class TEdgeEventArgs {
public:
  using TInterface = TArgsInterface;

  explicit TEdgeEventArgs(TInterface& args) : FArgsInterface(args) {}
  TEdgeEventArgs(const TEdgeEventArgs&) = delete;
  TEdgeEventArgs& operator=(const TEdgeEventArgs&) = delete;

  TInterface& ArgsInterface() const { return FArgsInterface; }

private:
  TInterface& FArgsInterface;
};

// Used for NavigationStarting and FrameNavigationStarting.
class TNavigationStartingEventArgs final : public TEdgeEventArgs<engine::INavigationStartingEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

class TNewWindowRequestedEventArgs final : public TEdgeEventArgs<engine::INewWindowRequestedEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

class TPermissionRequestedEventArgs final : public TEdgeEventArgs<engine::IPermissionRequestedEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

class TScriptDialogOpeningEventArgs final : public TEdgeEventArgs<engine::IScriptDialogOpeningEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

class TWebMessageReceivedEventArgs final : public TEdgeEventArgs<engine::IWebMessageReceivedEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

class TWebResourceRequestedEventArgs final : public TEdgeEventArgs<engine::IWebResourceRequestedEventArgs> {
public:
  using TEdgeEventArgs::TEdgeEventArgs;
};

}  // namespace velarin
