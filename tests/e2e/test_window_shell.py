"""Shell calls end to end: console commands with their output, a program started with its
arguments and never through a second shell, a document with an execute bit opened by its
default handler and never run, a missing program, and the open windows' titles."""

import os
import pathlib
import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, wait_until

INI = "[App]\nID=com.example.shell\nName=Shell Fixture\nDirName=app\n"

RECORDER = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"

# The desktop's default handler for text files, in the fixture's own data and settings folders:
# it writes the file it was given beside itself.
OPENER = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened.txt\"\n"
OPENER_ENTRY = "[Desktop Entry]\nType=Application\nName=Opener\nExec={} %f\nMimeType=text/plain;\n"


class ShellCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, fixture_page("shell/page.js"))
        cls.exe_dir = cls.app.exe.parent
        (cls.exe_dir / "work").mkdir()
        recorder = cls.exe_dir / "record-args.sh"
        recorder.write_text(RECORDER)
        recorder.chmod(0o755)
        # Shell text with an execute bit, as every file on an exFAT or NTFS mount has one.
        notes = cls.exe_dir / "notes.txt"
        notes.write_text('touch "%s"\n' % (cls.exe_dir / "marker"))
        notes.chmod(0o755)
        opener = cls.exe_dir / "opener.sh"
        opener.write_text(OPENER)
        opener.chmod(0o755)
        applications = cls.app.data_home / "applications"
        applications.mkdir(parents=True)
        (applications / "velarin-opener.desktop").write_text(OPENER_ENTRY.format(opener))
        config = cls.app.home / ".config"
        config.mkdir(parents=True)
        (config / "mimeapps.list").write_text("[Default Applications]\ntext/plain=velarin-opener.desktop\n")
        run = FixtureRun(cls.app)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def settled(self, name):
        self.assertIn(name, self.report, "no result for " + name)
        return self.report[name]

    def test_commands_answer_their_output(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        table = [
            ("echo", "hello\n"),
            ("quotes", 'say "hi" \\ back\n'),
            ("failing", "out\nerr\n"),
            ("workingDir", str(self.exe_dir / "work") + "\n"),
        ]
        for name, output in table:
            self.assertEqual(self.settled(name), {"ok": True, "value": output}, name)
        self.assertEqual(self.settled("missingCommand"), {"ok": False, "value": "Missing command"})

    def test_windows_include_the_applications_own(self):
        windows = self.settled("windows")
        self.assertTrue(windows["ok"])
        self.assertIn("Shell Fixture", windows["value"])

    def test_execute_starts_a_program_with_its_arguments_as_given(self):
        self.assertEqual(self.settled("execute"), {"ok": True, "value": True})
        args = self.exe_dir / "args.txt"
        self.assertTrue(wait_until(args.exists, timeout=10))
        self.assertTrue(wait_until(lambda: args.read_text().count("\n") == 3, timeout=5))
        self.assertEqual(args.read_text().splitlines(), ["one", "two words", "$(touch pwned)"])
        self.assertFalse((self.exe_dir / "pwned").exists())
        self.assertFalse(pathlib.Path(os.getcwd(), "pwned").exists())

    def test_execute_opens_a_document_with_an_execute_bit_and_never_runs_it(self):
        self.assertEqual(self.settled("executeDocument"), {"ok": True, "value": True})
        opened = self.exe_dir / "opened.txt"
        self.assertTrue(wait_until(opened.exists, timeout=10))
        self.assertTrue(wait_until(lambda: opened.read_text().endswith("\n"), timeout=5))
        self.assertEqual(opened.read_text().splitlines(), [str(self.exe_dir / "notes.txt")])
        self.assertFalse((self.exe_dir / "marker").exists())

    def test_execute_failures(self):
        self.assertEqual(self.settled("executeMissing"), {"ok": False, "value": "No such file or directory"})
        self.assertEqual(self.settled("executeNoPath"), {"ok": False, "value": "Missing filePath"})


if __name__ == "__main__":
    unittest.main(verbosity=2)
