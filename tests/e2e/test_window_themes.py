"""Themes end to end: the style named in the settings is active at start, the page lists the 40
names in order, unknown names change nothing and show nothing, and a switch redraws the menu
bar."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, wait_for_window, window_pixels, windows_named

INI = "[App]\nID=com.example.themes\nName=Themes Fixture\nDirName=app\nDynamicAppTitle=1\nTheme=Obsidian\n"

NAMES = [
    "Amakrits", "Amethyst Kamri", "Aqua Graphite", "Aqua Light Slate", "Auric", "Carbon", "Charcoal Dark Slate",
    "Cobalt XEMedia", "Cyan Dusk", "Cyan Night", "Emerald Light Slate", "Glossy", "Glow", "Golden Graphite",
    "Iceberg Classico", "Lavender Classico", "Light", "Luna", "Metropolis UI Black", "Metropolis UI Blue",
    "Metropolis UI Dark", "Metropolis UI Green", "Obsidian", "Onyx Blue", "Ruby Graphite", "Sapphire Kamri",
    "Silver", "Sky", "Slate Classico", "Smokey Quartz Kamri", "Tablet Dark", "Tablet Light", "Turquoise Gray",
    "Windows", "Windows10", "Windows10 Blue", "Windows10 Dark", "Windows10 Green", "Windows10 Purple",
    "Windows10 SlateGray",
]

MENU_BAR_ROWS = 20


class Themes(unittest.TestCase):
    shots = {}
    windows_before = []

    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, fixture_page("themes/page.js"))

        def capture(app, process):
            for title, signal in (("before", "go"), ("after", "done")):
                window = wait_for_window("^%s$" % title, timeout=60, visible=True)
                if window is None:
                    return
                cls.shots[title] = window_pixels(window, MENU_BAR_ROWS)
                if title == "before":
                    # A message box would carry the application's name or "Error" as its title.
                    cls.windows_before = windows_named("^(Themes Fixture|Error)$", visible=True)
                (app.exe.parent / signal).write_text("")

        run = FixtureRun(cls.app, capture)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_names_and_switches(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        table = [
            ("startTheme", "Obsidian"), ("list", NAMES), ("unknown", False), ("missingName", False),
            ("otherCase", False), ("afterOtherCase", "Windows10 Dark"), ("back", True),
            ("switch", True), ("afterSwitch", "Windows10"),
        ]
        for name, value in table:
            self.assertEqual(self.report.get(name), {"ok": True, "value": value}, name)

    def test_a_switch_redraws_the_menu_bar(self):
        self.assertIn("before", self.shots)
        self.assertIn("after", self.shots)
        self.assertTrue(self.shots["before"])
        self.assertNotEqual(self.shots["before"], self.shots["after"])

    def test_an_unknown_name_shows_no_message(self):
        self.assertIn("before", self.shots)
        self.assertEqual(self.windows_before, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
