"""velarin-pack --run: the application straight from its project folder, without packaging. An
edit of the page is shown after the reload it causes, bridge calls read the folder as they read
the archive, the page's console and uncaught errors reach standard error with source and line,
and a packaged program never trades its archive for a folder named in its environment."""

import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

from loopback_server import LoopbackServer
from velarin_e2e import PACK, write_project
from window_e2e import PackagedApp, end_processes_of, press_until, wait_for_window, wait_until, windows_named

APP_NAME = "Run Fixture"
INI = "[App]\nID=com.example.run\nName=%s\nDirName=app\n" % APP_NAME


def page_files(origin, title):
    """A page that logs, extracts a file of its folder through the bridge, reports its title to
    the loopback server and then throws; page.js line 2 logs and line 3 throws."""
    return {
        "app/index.html": "<!doctype html><title>%s</title><script>const ORIGIN = %s;</script>"
                          "<script src='page.js'></script>" % (title, json.dumps(origin)),
        "app/page.js": "(async () => {\n"
                       "  console.log('hello from', document.title, {n: 1});\n"
                       "  setTimeout(() => { throw new Error('boom in ' + document.title); }, 0);\n"
                       "  let extracted;\n"
                       "  try { extracted = await vlr.files.extractFile({sourceFile: '/data.txt', targetFile: 'extracted.txt'}); }\n"
                       "  catch (e) { extracted = String(e); }\n"
                       "  fetch(ORIGIN + '/report/' + document.title, {method: 'POST', body: JSON.stringify(extracted)});\n"
                       "})();\n",
        "app/data.txt": "data of the folder",
    }


class Sandbox:
    """A temporary folder with a private home, where programs are started from `work/`."""

    def __init__(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="velarin-run-"))
        self.work = self.root / "work"
        self.work.mkdir()
        home = self.root / "home"
        self.env = dict(os.environ, HOME=str(home), XDG_CACHE_HOME=str(home / "cache"),
                        XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_RUNTIME_DIR=str(self.root), NO_AT_BRIDGE="1")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class RunFromFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = LoopbackServer({})
        cls.box = Sandbox()
        cls.project = write_project(cls.box.root / "project", ini=INI, files=page_files(cls.server.origin, "first"))
        cls.stderr_path = cls.box.root / "stderr.txt"
        with open(cls.stderr_path, "wb") as stderr:
            cls.process = subprocess.Popen([str(PACK), "--run", str(cls.project)], cwd=cls.box.work, env=cls.box.env,
                                           stdout=subprocess.DEVNULL, stderr=stderr)
        cls.first = cls.server.wait_report("first")
        index = cls.project / "app" / "index.html"
        index.write_text(index.read_text().replace("<title>first", "<title>second"))
        cls.second = cls.server.wait_report("second")

    @classmethod
    def tearDownClass(cls):
        cls.process.kill()
        cls.process.wait()
        end_processes_of("^Web Inspector")
        cls.server.close()
        cls.box.remove()

    def stderr(self):
        return self.stderr_path.read_text(errors="replace")

    def test_an_edit_of_the_page_is_shown_after_the_reload_without_packaging(self):
        self.assertIsNotNone(self.first, self.stderr())
        self.assertIsNotNone(self.second, self.stderr())
        self.assertIn("index.html changed: reloading the page", self.stderr())
        self.assertFalse((self.box.work / APP_NAME).exists())

    def test_bridge_calls_read_the_folder_as_the_archive(self):
        self.assertEqual(json.loads(self.first), True, self.stderr())
        # Relative paths start beside the executable `velarin-pack` would write: here.
        self.assertEqual((self.box.work / "extracted.txt").read_text(), "data of the folder")

    def test_console_messages_and_uncaught_errors_go_to_standard_error_with_source_and_line(self):
        for title in ("first", "second"):
            expected = ['file:///page.js:2:', 'console.log: hello from %s {"n":1}' % title,
                        'file:///page.js:3:', 'Uncaught Error: boom in %s' % title]
            with self.subTest(title):
                lines = wait_until(lambda: [line for line in self.stderr().splitlines() if title in line], timeout=10)
                text = "\n".join(lines or [])
                for part in expected:
                    self.assertIn(part, text, self.stderr())

    def test_the_inspector_opens_with_f12(self):
        window = wait_for_window("^%s$" % APP_NAME, visible=True)
        self.assertIsNotNone(window)
        self.assertTrue(press_until(window, "F12", lambda: windows_named("^Web Inspector", visible=True)))


class PackagedProgramKeepsItsArchive(unittest.TestCase):
    def test_a_project_folder_in_the_environment_changes_nothing(self):
        server = LoopbackServer({})
        box = Sandbox()
        app = PackagedApp(INI, page_files(server.origin, "packaged"))
        try:
            other = write_project(box.root / "other", ini=INI.replace("Run Fixture", "Swapped"),
                                  files=page_files(server.origin, "swapped"))
            app.start_with_env({"VELARIN_RUN_PROJECT": str(other)})
            self.assertIsNotNone(server.wait_report("packaged"))
            self.assertNotIn("swapped", server.reports)
        finally:
            app.stop()
            server.close()
            box.remove()


class RunRefusals(unittest.TestCase):
    def test_what_would_not_run_is_refused_with_a_clear_error(self):
        box = Sandbox()
        try:
            project = write_project(box.root / "project", ini=INI)
            packaged = box.root / "packaged"
            subprocess.run([str(PACK), "-o", str(packaged), str(project)], check=True, capture_output=True)
            cases = [
                ("no project", [str(box.root / "missing")], "project folder not found"),
                ("packaged runtime", ["--runtime", str(packaged), str(project)], "carries an application already"),
                ("no engine", ["--engine", str(box.root / "missing.so"), str(project)], "engine module not found"),
            ]
            for label, args, message in cases:
                with self.subTest(label):
                    result = subprocess.run([str(PACK), "--run", *args], cwd=box.work, env=box.env,
                                            capture_output=True, text=True, timeout=60)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(message, result.stderr)
        finally:
            box.remove()


if __name__ == "__main__":
    unittest.main()
