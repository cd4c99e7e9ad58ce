"""Fullscreen as a desktop shows it: a window manager runs on the virtual display, and the window
covers the whole monitor, at start (WindowStyle=1) and through app.enterFullscreen, and comes back
to its own size when the page leaves fullscreen."""

import re
import subprocess
import unittest

from velarin_e2e import DEFAULT_INI
from window_e2e import PackagedApp, press_until, wait_for_window, wait_until

SCREEN = (1280, 1024)  # the virtual display's size, set where the tests are registered
WINDOW = (640, 480)
PAGE = {"app/index.html": """<!doctype html><title>loading</title><body>
<script>
  async function showState() {
    document.title = (await vlr.app.inFullscreen()) ? "fullscreen" : "windowed";
  }
  document.addEventListener("keydown", async (event) => {
    if (event.key === "f") await vlr.app.enterFullscreen();
    if (event.key === "w") await vlr.app.exitFullscreen();
    showState();
  });
  showState();
</script>"""}
INI = DEFAULT_INI + "DynamicAppTitle=1\nWidth=%d\nHeight=%d\n" % WINDOW


def window_size(window):
    found = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
    match = re.search(r"Geometry: (\d+)x(\d+)", found)
    return (int(match.group(1)), int(match.group(2))) if match else None


def fullscreen_state(window):
    found = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_FULLSCREEN" in found


class Fullscreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        running = wait_until(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout)
        if not running:
            cls.manager.kill()
            raise RuntimeError("the window manager did not start")

    @classmethod
    def tearDownClass(cls):
        cls.manager.terminate()
        cls.manager.wait(timeout=10)

    def start(self, ini):
        app = PackagedApp(ini, PAGE)
        self.addCleanup(app.stop)
        app.start()
        return app

    def assert_covers_the_screen(self, window, covers):
        expected = SCREEN if covers else WINDOW
        self.assertTrue(wait_until(lambda: window_size(window) == expected),
                        "the window is %s, not %s" % (window_size(window), expected))
        self.assertEqual(fullscreen_state(window), covers)

    def test_the_page_enters_and_leaves_fullscreen(self):
        self.start(INI)
        window = wait_for_window("^windowed$", visible=True, timeout=60)
        self.assertIsNotNone(window, "no window")
        self.assert_covers_the_screen(window, False)
        self.assertTrue(press_until(window, "f", lambda: wait_for_window("^fullscreen$", timeout=1)))
        self.assert_covers_the_screen(window, True)
        self.assertTrue(press_until(window, "w", lambda: wait_for_window("^windowed$", timeout=1)))
        self.assert_covers_the_screen(window, False)

    def test_the_application_starts_in_fullscreen(self):
        self.start(INI + "WindowStyle=1\n")
        window = wait_for_window("^fullscreen$", visible=True, timeout=60)
        self.assertIsNotNone(window, "no window")
        self.assert_covers_the_screen(window, True)
        # The page learns it, and leaving gives the window its configured size.
        self.assertTrue(press_until(window, "w", lambda: wait_for_window("^windowed$", timeout=1)))
        self.assert_covers_the_screen(window, False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
