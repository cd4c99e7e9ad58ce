#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/bridge/BridgePlatform.h"
#include "platform/SysUtils.h"
#include "platform/linux/DBusCall.h"
#include "platform/linux/SysUtilsError.h"

// Log off, reboot and power off are asked of systemd-logind on the system bus.

namespace velarin {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

bool CallManager(GDBusConnection* bus, const char* method, GVariant* parameters) {
  return platform::CallMethod(bus, kLogind, kManagerPath, kManager, method, parameters, nullptr) != nullptr;
}

// Ends the session this process runs in. A process that logind does not place in a session
// (started by a service, say) ends the one the environment names instead.
bool TerminateOwnSession(GDBusConnection* bus) {
  const platform::TVariantPtr session =
      platform::CallMethod(bus, kLogind, kManagerPath, kManager, "GetSessionByPID",
                           g_variant_new("(u)", static_cast<guint32>(getpid())), G_VARIANT_TYPE("(o)"));
  if (session) {
    const gchar* sessionPath = nullptr;
    g_variant_get(session.get(), "(&o)", &sessionPath);
    return platform::CallMethod(bus, kLogind, sessionPath, kSession, "Terminate", nullptr, nullptr) != nullptr;
  }
  const char* sessionId = std::getenv("XDG_SESSION_ID");
  // Without one, the reason GetSessionByPID gave stands.
  if (sessionId == nullptr || *sessionId == '\0') return false;
  return CallManager(bus, "TerminateSession", g_variant_new("(s)", sessionId));
}

}  // namespace

bool TSysUtils::ExitWindows(std::uint32_t rebootParam) {
  if (rebootParam != erLogoff && rebootParam != erPowerOff && rebootParam != erReboot) {
    return platform::FailWithErrno(EINVAL);
  }
  const platform::TBusConnection bus = platform::ConnectToBus(G_BUS_TYPE_SYSTEM);
  if (!bus) return false;
  // Not interactive: the system allows it outright or refuses, as it would without the right
  // to shut down; no password prompt appears.
  switch (rebootParam) {
    case erPowerOff:
      return CallManager(bus.get(), "PowerOff", g_variant_new("(b)", FALSE));
    case erReboot:
      return CallManager(bus.get(), "Reboot", g_variant_new("(b)", FALSE));
    default:
      return TerminateOwnSession(bus.get());
  }
}

}  // namespace velarin
