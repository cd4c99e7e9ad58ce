"""What a packaged application is given at start reaches its page whole: an author's script with
bytes that are not UTF-8 and a NUL byte, and a command line with options GTK knows itself."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page

INI = "[App]\nID=com.example.startupinputs\nName=Startup Inputs\nDirName=app\n"

# Latin-1 in a comment, a NUL byte in another, and code after both; a Latin-1 byte in a string
# costs that one character.
WEBVIEWJS = (b"// caf\xe9 cr\xe8me\n"
             b"// before \x00 after\n"
             b"window.authorScriptAfterNul = true;\n"
             b"window.authorScriptText = 'd\xe9j\xe0';\n")

ARGS = ["--name", "x", "--class", "y", "--", "z"]


class StartupInputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, fixture_page("startup/page.js"), webviewjs=WEBVIEWJS)
        run = FixtureRun(cls.app, args=ARGS)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_the_author_script_runs_past_bad_bytes_and_keeps_the_bridge(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertNotIn("fixtureError", self.report)
        self.assertEqual(self.report.get("bridge"), "object")
        self.assertTrue(self.report.get("afterNul"), self.report)
        self.assertEqual(self.report.get("authorText"), "d\ufffdj\ufffd")

    def test_get_args_answers_the_command_line_as_given(self):
        self.assertEqual(self.report.get("args"), {"ok": True, "value": [str(self.app.exe), *ARGS]})


if __name__ == "__main__":
    unittest.main(verbosity=2)
