#pragma once
// Synchronous method calls on the session or system bus over a connection of their own.

#include <gio/gio.h>

#include <memory>

#include "platform/linux/GLibHandles.h"

namespace velarin::platform {

void CloseConnection(GDBusConnection* connection);

// A private connection, closed when dropped. Unlike the shared bus connections of g_bus_get,
// it does not end the process when the bus goes away, and it reads the bus address from the
// environment (DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS) each time it is made.
using TBusConnection = TGlibPtr<GDBusConnection, CloseConnection>;
using TVariantPtr = TGlibPtr<GVariant, g_variant_unref>;

// Nothing, with the reason recorded as the last error, when the bus cannot be reached.
TBusConnection ConnectToBus(GBusType busType);

// Calls the method, consuming a floating `parameters`. The reply, or nothing with the reason
// recorded as the last error.
TVariantPtr CallMethod(GDBusConnection* connection, const char* busName, const char* objectPath,
                       const char* interfaceName, const char* methodName, GVariant* parameters,
                       const GVariantType* replyType);

}  // namespace velarin::platform
