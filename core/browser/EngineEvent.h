#pragma once
// One event of the browser engine: handlers are added with a registration token and
// removed with it. Raised on the user-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace velarin::engine {

using TEventToken = std::int64_t;

template <typename TArgs>
class IEngineEvent {
public:
  using THandler = std::function<void(TArgs& args)>;
  virtual ~IEngineEvent() = default;
  virtual TEventToken Add(THandler handler) = 0;
  virtual void Remove(TEventToken token) = 0;
};

// The usual implementation, shared by the engine module and the fakes of the tests.
template <typename TArgs>
class TEngineEvent final : public IEngineEvent<TArgs> {
public:
  using typename IEngineEvent<TArgs>::THandler;

  TEventToken Add(THandler handler) override {
    const TEventToken token = ++FLastToken;
    FHandlers.emplace(token, std::move(handler));
    return token;
  }
  void Remove(TEventToken token) override { FHandlers.erase(token); }

  // Calls every handler in the order they were added. A handler may add or remove handlers.
  void Raise(TArgs& args) {
    const auto handlers = FHandlers;
    for (const auto& [token, handler] : handlers) {
      if (FHandlers.contains(token)) handler(args);
    }
  }
  std::size_t Count() const { return FHandlers.size(); }

private:
  std::map<TEventToken, THandler> FHandlers;
  TEventToken FLastToken = 0;
};

}  // namespace velarin::engine
