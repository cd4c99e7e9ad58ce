"""The native menu end to end: the page builds a menu bar, the user chooses an entry with the
keyboard while the page has the focus, the page hears of it, then changes the menu and meets
its failures."""

import base64
import subprocess
import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, wait_for_window, wait_until

INI = "[App]\nID=com.example.menu\nName=Menu Fixture\nDirName=app\nDynamicAppTitle=1\n"
# A 1x1 PNG: images come from the archive and from the executable's folder.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


def choose_exit(app, process):
    window = wait_for_window("^menu-ready$", timeout=60, visible=True)
    if window is None:
        return
    # Alt+F opens File, "x" chooses E&xit; a press can be lost while the window takes the focus.
    for _ in range(10):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "--delay", "200", "alt+f", "x"], capture_output=True, timeout=10)
        if wait_until(lambda: process.poll() is not None or not subprocess.run(
                ["xdotool", "search", "--name", "^menu-ready$"], capture_output=True).stdout, timeout=2):
            return


class MainMenu(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = dict(fixture_page("menu/page.js"), **{"icons/open.png": PNG})
        cls.app = PackagedApp(INI, files)
        (cls.app.exe.parent / "exit.png").write_bytes(PNG)
        run = FixtureRun(cls.app, choose_exit)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_choosing_exit_reaches_the_page(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertEqual(self.report.get("setItems"), {"ok": True, "value": True})
        self.assertEqual(self.report.get("clicked"), 2)

    def test_changes_and_failures(self):
        table = [
            ("rename", True, True), ("noSuchItem", True, True), ("wrongId", False, "Wrong item ID"),
            ("missingId", False, "Missing item ID"), ("missingItems", False, "Missing menu items"),
            ("wrongItems", False, "Wrong menu items JSON"), ("wrongItem", False, "Wrong menu item JSON"),
            ("noMenuItems", False, "No menu items"), ("empty", True, True),
        ]
        for name, ok, value in table:
            self.assertEqual(self.report.get(name), {"ok": ok, "value": value}, name)
        self.assertEqual(self.report.get("arrayValue"), {"pending": True})


if __name__ == "__main__":
    unittest.main(verbosity=2)
