"""The window takes its caption and size from the settings. The virtual display has no window
manager, so the window's outer size is its client size."""

import subprocess
import unittest

from window_e2e import PackagedApp, wait_for_window, wait_until

FILES = {"app/index.html": "<!doctype html><title>page title</title>"}


def geometry(window):
    found = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in found.stdout.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


class WindowSettings(unittest.TestCase):
    def test_caption_and_size_follow_the_settings(self):
        cases = [
            ("defaults", "", "Settings Fixture", (800, 600)),
            ("size", "Width=500\nHeight=300\n", "Settings Fixture", (500, 300)),
            ("below the minimum", "Width=200\nHeight=150\nMinWidth=400\nMinHeight=250\n", "Settings Fixture",
             (400, 250)),
            ("above the maximum", "Width=1000\nHeight=700\nMaxWidth=600\nMaxHeight=500\n", "Settings Fixture",
             (600, 500)),
            ("unknown border style", "WindowBorder=9\nWidth=520\nHeight=320\n", "Settings Fixture", (520, 320)),
            ("caption from the page", "DynamicAppTitle=1\n", "page title", (800, 600)),
        ]
        for label, keys, caption, size in cases:
            with self.subTest(label):
                ini = "[App]\nID=com.example.settings\nName=Settings Fixture\nDirName=app\n" + keys
                app = PackagedApp(ini, FILES)
                try:
                    app.start()
                    window = wait_for_window("^%s$" % caption, timeout=30, visible=True)
                    self.assertIsNotNone(window)
                    self.assertTrue(wait_until(lambda: geometry(window) == size, timeout=5), geometry(window))
                finally:
                    app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
