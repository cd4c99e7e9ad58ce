"""The script bridge end to end: a fixture page runs calls through window.vlr, writes what they
settled with through the bridge, and closes the application through it; the test reads that
report and the files the calls left on disk."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, press_until, wait_for_window, windows_named

INI = "[App]\nID=com.example.bridge\nName=Bridge Fixture\nDirName=app\nDynamicAppTitle=1\nWindowBorder=1\n"

FILES = dict(fixture_page("bridge/calls.js"), **{"app/data/note.txt": "from the archive\n"})


def cancel_the_dialog(app, process):
    dialog = wait_for_window("^Pick a file$", timeout=60, visible=True)
    BridgeCalls.dialog_seen = dialog is not None
    if dialog is not None:
        press_until(dialog, "Escape", lambda: dialog not in windows_named("^Pick a file$", visible=True))


class BridgeCalls(unittest.TestCase):
    dialog_seen = False

    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, FILES)
        cls.exe_dir = cls.app.exe.parent
        (cls.exe_dir / "keep.txt").write_text("mine")
        (cls.exe_dir / "gone" / "inner").mkdir(parents=True)
        (cls.exe_dir / "gone" / "inner" / "f.txt").write_text("x")
        run = FixtureRun(cls.app, cancel_the_dialog)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def result(self, name):
        self.assertIn(name, self.report, "the page reported no result for " + name)
        return self.report[name]

    def assertSettled(self, name, ok, value):
        self.assertEqual(self.result(name), {"ok": ok, "value": value}, name)

    def test_app_close_ends_the_program(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertNotIn("fixtureError", self.report)

    def test_protocol(self):
        self.assertSettled("hello", True, "2022.7")
        self.assertSettled("loneSurrogateArgument", True, "2022.7")
        self.assertSettled("loneSurrogateUuid", True, "2022.7")
        self.assertSettled("isRuntime", True, True)
        self.assertSettled("idAsString", True, True)
        for name in ("unknownId", "idNotANumber", "noArgumentObject", "objectForText"):
            self.assertEqual(self.result(name), {"pending": True}, name)
        self.assertSettled("missingFilePath", False, "Missing filePath")
        # Malformed calls are reported, and the program goes on.
        self.assertIn("bridge call ignored", self.stderr)

    def test_window_calls(self):
        self.assertSettled("getTitle", True, self.report["titleExpected"])
        table = [
            ("setZoomComma", False), ("zoomAfterComma", "1"), ("setZoomNumber", True), ("zoomAfterNumber", "1.5"),
            ("setStateCapital", True), ("stateAfterCapital", "normal"),
            ("styleAfterCapital", "normal"), ("styleAfterOntop", "ontop"),
            ("enter1", True), ("enter2", True), ("inFullscreenAfterEnter", True), ("stateInFullscreen", "maximized"),
            ("exit", True), ("inFullscreenAfterExit", False), ("stateAfterExit", "normal"),
        ]
        for name, value in table:
            self.assertSettled(name, True, value)

    def test_args_and_folders(self):
        exe_dir = str(self.exe_dir) + "/"
        self.assertSettled("args", True, [str(self.app.exe)])
        self.assertSettled("exeDir", True, exe_dir)
        self.assertTrue(self.result("tempDir")["value"].endswith("/"))
        self.assertSettled("appDataDir", True, str(self.app.home) + "/.config/")

    def test_files_written_by_the_page(self):
        out = self.exe_dir / "out"
        self.assertSettled("writeLines", True, True)
        self.assertEqual((out / "sub" / "lines.txt").read_bytes(), b"\xef\xbb\xbfa\r\nb\r\n")
        self.assertSettled("writeEmpty", True, True)
        self.assertSettled("writtenExists", True, True)
        self.assertSettled("folderIsNoFile", True, False)
        self.assertSettled("dirExists", True, True)
        failure = self.result("writeUnderFile")
        self.assertFalse(failure["ok"])
        self.assertIn('"%s/sub/lines.txt/child.txt"' % out, failure["value"])
        self.assertSettled("decode", True, True)
        self.assertEqual((out / "hi.bin").read_bytes(), b"hi")
        self.assertSettled("decodeShort", True, True)
        self.assertEqual((out / "short.bin").read_bytes(), b"")
        self.assertSettled("deleteFile", True, True)
        self.assertSettled("deleteFileAgain", True, False)
        self.assertFalse((out / "empty.txt").exists())
        self.assertSettled("deleteDir", True, True)
        self.assertSettled("deleteDirAgain", True, False)
        self.assertFalse((self.exe_dir / "gone").exists())
        # No temporary file is left behind by any write.
        leftovers = [p.name for p in self.exe_dir.rglob(".*")]
        self.assertEqual(leftovers, [])

    def test_extract_from_the_archive(self):
        self.assertSettled("extract", True, True)
        self.assertEqual((self.exe_dir / "out" / "note.txt").read_text(), "from the archive\n")
        self.assertSettled("extractMissing", False, "File not found")
        self.assertEqual((self.exe_dir / "keep.txt").read_text(), "mine")
        self.assertSettled("extractNoTarget", False, "Missing targetFile")

    def test_a_cancelled_dialog_answers_an_empty_text_and_does_not_hold_other_calls(self):
        self.assertTrue(self.dialog_seen, "the save dialog did not appear")
        self.assertEqual(self.report.get("dialog"), {"ok": True, "value": ""})
        self.assertEqual(self.report.get("helloDuringDialog"), "2022.7")
        self.assertEqual(self.report.get("order"), ["hello", "dialog"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
