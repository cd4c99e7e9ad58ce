"""Session requests end to end against a mock session manager (systemd-logind) on a private
system bus: each call reaches the right method, and a refusal reaches the page as a failure."""

import subprocess
import unittest

import dbus
import dbusmock

from window_e2e import FixtureRun, PackagedApp, fixture_page

INI = "[App]\nID=com.example.system\nName=System Fixture\nDirName=app\n"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "/org/freedesktop/login1/session/c7"


class SessionRequests(dbusmock.DBusTestCase):
    @classmethod
    def setUpClass(cls):
        cls.start_system_bus()
        cls.dbus_con = cls.get_dbus(system_bus=True)

    def setUp(self):
        self.logind, self.manager_object = self.spawn_server_template("logind", {}, stdout=subprocess.DEVNULL)
        self.manager = dbus.Interface(self.manager_object, dbusmock.MOCK_IFACE)
        self.manager.AddSession("c7", "seat0", dbus.UInt32(1000), "ann", True)
        self.manager.AddMethod(MANAGER, "GetSessionByPID", "u", "o", 'ret = "%s"' % SESSION)
        self.manager.AddMethod(MANAGER, "Reboot", "b", "",
                               'raise dbus.exceptions.DBusException("Interactive authentication required.", '
                               'name="org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")')
        self.app = PackagedApp(INI, fixture_page("system/page.js"))

    def tearDown(self):
        self.app.stop()
        self.logind.terminate()
        self.logind.wait()

    def calls(self, path, method):
        mock = dbus.Interface(self.dbus_con.get_object("org.freedesktop.login1", path), dbusmock.MOCK_IFACE)
        return [list(args) for _, name, args in mock.GetCalls() if name == method]

    def test_log_off_and_power_off_reach_logind_and_a_refusal_is_a_failure(self):
        run = FixtureRun(self.app)
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.report.get("logoff"), {"ok": True, "value": True})
        self.assertEqual(run.report.get("shutdown"), {"ok": True, "value": True})
        self.assertEqual(run.report.get("reboot"), {"ok": False, "value": "Interactive authentication required"})
        self.assertEqual(len(self.calls(SESSION, "Terminate")), 1)
        # Not interactive: the session manager does not ask the user.
        self.assertEqual(self.calls("/org/freedesktop/login1", "PowerOff"), [[False]])
        self.assertEqual(self.calls("/org/freedesktop/login1", "Reboot"), [[False]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
