#pragma once
// Owning handles for GLib and GObject resources, and signal connections that disconnect
// themselves. Shared by the platform layer and the engine module.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace velarin::platform {

template <auto Free>
struct TFreeWith {
  template <typename T>
  void operator()(T* resource) const {
    Free(resource);
  }
};

// A GLib resource released with the given function (g_bytes_unref, g_error_free, ...).
template <typename T, auto Free>
using TGlibPtr = std::unique_ptr<T, TFreeWith<Free>>;

// One reference to a GObject.
template <typename T>
using TGObjectPtr = TGlibPtr<T, g_object_unref>;

// Takes over a reference the caller already owns (a "transfer full" result).
template <typename T>
TGObjectPtr<T> AdoptGObject(T* object) {
  return TGObjectPtr<T>(object);
}

// Takes a new reference; a floating reference (a fresh widget) becomes ours.
template <typename T>
TGObjectPtr<T> RefGObject(T* object) {
  return TGObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

// A handler connected to a signal of an object, disconnected when this is destroyed. It keeps
// the object alive so that the disconnection always finds it.
class TSignalConnection {
public:
  TSignalConnection() = default;
  TSignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                    GConnectFlags flags = GConnectFlags(0))
      : FInstance(G_OBJECT(g_object_ref(instance))),
        FHandlerId(g_signal_connect_data(instance, signal, callback, data, nullptr, flags)) {}
  TSignalConnection(TSignalConnection&& other) noexcept
      : FInstance(std::move(other.FInstance)), FHandlerId(std::exchange(other.FHandlerId, 0)) {}
  TSignalConnection& operator=(TSignalConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      FInstance = std::move(other.FInstance);
      FHandlerId = std::exchange(other.FHandlerId, 0);
    }
    return *this;
  }
  TSignalConnection(const TSignalConnection&) = delete;
  TSignalConnection& operator=(const TSignalConnection&) = delete;
  ~TSignalConnection() { Disconnect(); }

  void Disconnect() {
    if (FInstance && FHandlerId != 0 && g_signal_handler_is_connected(FInstance.get(), FHandlerId)) {
      g_signal_handler_disconnect(FInstance.get(), FHandlerId);
    }
    FHandlerId = 0;
    FInstance.reset();
  }

private:
  TGObjectPtr<GObject> FInstance;
  gulong FHandlerId = 0;
};

}  // namespace velarin::platform
