"""The open dialog end to end: a page asks for a file by its path and then by a bare name; the
user only presses Return in each dialog, so what the page gets back is what the dialog's name
field held."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, press_until, wait_for_window, windows_named

INI = "[App]\nID=com.example.opendialog\nName=Open Dialog Fixture\nDirName=app\n"


def press_return_in(title):
    dialog = wait_for_window(title, timeout=60, visible=True)
    return dialog is not None and press_until(dialog, "Return", lambda: dialog not in windows_named(title, visible=True))


class OpenDialog(unittest.TestCase):
    answered = []

    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, fixture_page("dialogs/open.js"))
        cls.exe_dir = cls.app.exe.parent
        for name in ("first.txt", "second.txt"):
            (cls.exe_dir / name).write_text(name)

        def answer(app, process):
            cls.answered = [press_return_in("^Open first$"), press_return_in("^Open second$")]

        run = FixtureRun(cls.app, answer)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_a_bare_name_is_preset_in_the_folder_last_chosen(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertEqual(self.answered, [True, True])
        self.assertEqual(self.report.get("byPath"), {"ok": True, "value": str(self.exe_dir / "first.txt")})
        self.assertEqual(self.report.get("bareName"), {"ok": True, "value": str(self.exe_dir / "second.txt")})


if __name__ == "__main__":
    unittest.main(verbosity=2)
