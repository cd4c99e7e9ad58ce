/*
 * Wraps GDBus for synchronous use. ConnectToBus looks up the address of the requested bus and
 * opens a private connection to it. CallMethod sends one call on a connection and blocks until the
 * reply arrives. Each failure hands its GError to FailWithGError and yields a null pointer.
 */
#include "platform/linux/DBusCall.h"

#include "platform/linux/SysUtilsError.h"

namespace velarin::platform {

// Closes synchronously before dropping this reference, so the link to the bus ends even if other
// references to the object remain.
void CloseConnection(GDBusConnection* connection) {
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
}

TBusConnection ConnectToBus(GBusType busType) {
  GError* error = nullptr;
  const TGlibPtr<gchar, g_free> address(g_dbus_address_get_for_bus_sync(busType, nullptr, &error));
  if (!address) {
    FailWithGError(error);
    return nullptr;
  }
  // MESSAGE_BUS_CONNECTION makes GDBus register with the bus and get a unique name, which calls to
  // named services need. AUTHENTICATION_CLIENT runs the client side of the handshake.
  TBusConnection connection(
      g_dbus_connection_new_for_address_sync(address.get(),
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, &error));
  if (!connection) FailWithGError(error);
  return connection;
}

TVariantPtr CallMethod(GDBusConnection* connection, const char* busName, const char* objectPath,
                       const char* interfaceName, const char* methodName, GVariant* parameters,
                       const GVariantType* replyType) {
  GError* error = nullptr;
  // A timeout of -1 takes GDBus's default. The calling thread is blocked until a reply, an error
  // or that timeout.
  TVariantPtr reply(g_dbus_connection_call_sync(connection, busName, objectPath, interfaceName, methodName, parameters,
                                                replyType, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
  if (!reply) FailWithGError(error);
  return reply;
}

}  // namespace velarin::platform
