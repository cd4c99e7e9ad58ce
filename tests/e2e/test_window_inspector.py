"""The inspector: with AllowDebug=1, F12 and Ctrl+Shift+I open WebKit's inspector in a window of
its own; without it the keys reach the page and no inspector opens."""

import json
import unittest

from loopback_server import LoopbackServer
from window_e2e import PackagedApp, end_processes_of, press_until, wait_for_window, windows_named

INSPECTOR = "^Web Inspector"


def project(origin, allow_debug):
    ini = "[App]\nID=com.example.inspector\nName=Inspector Fixture\nDirName=app\nAllowDebug=%d\n" % allow_debug
    # Every key the page gets is reported, so a key that reached the page is known to be handled.
    files = {"app/index.html": "<!doctype html><title>Inspector Fixture</title><script>"
                               "addEventListener('keydown', (e) => fetch(%s + '/report/' + e.key, {method: 'POST'}));"
                               "</script><p>page</p>" % json.dumps(origin)}
    return ini, files


class Inspector(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer({})

    def tearDown(self):
        end_processes_of(INSPECTOR)
        self.server.close()

    def start(self, allow_debug):
        app = PackagedApp(*project(self.server.origin, allow_debug))
        self.addCleanup(app.stop)
        app.start()
        window = wait_for_window("^Inspector Fixture$", visible=True)
        self.assertIsNotNone(window)
        return app, window

    def test_the_keys_open_the_inspector_in_its_own_window(self):
        for key in ("F12", "ctrl+shift+i"):
            with self.subTest(key):
                app, window = self.start(allow_debug=1)
                self.assertTrue(press_until(window, key, lambda: windows_named(INSPECTOR, visible=True)))
                # Its own top-level window, besides the application's.
                self.assertNotIn(window, windows_named(INSPECTOR, visible=True))
                app.stop()

    def test_without_allow_debug_the_key_reaches_the_page_and_no_inspector_opens(self):
        _, window = self.start(allow_debug=0)
        self.assertTrue(press_until(window, "F12", lambda: "F12" in self.server.reports))
        self.assertEqual(windows_named(INSPECTOR), [])


if __name__ == "__main__":
    unittest.main()
