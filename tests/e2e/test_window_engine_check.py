"""A packaged application whose engine module cannot load: the author's choice to only tell the
user, the offer to install, and each way the installation can end. WebKitGTK is made missing by
a stand-in library of its name without a symbol, found first through LD_LIBRARY_PATH; the
installer is a script of the test's own, run through a stand-in for pkexec, which removes it."""

import os
import shlex
import shutil
import unittest

from velarin_e2e import BIN_DIR, DEFAULT_INI, ENGINE, pack
from window_e2e import PackagedApp, end_processes_of, press_until, request_close, wait_for_window, wait_until, windows_named

INSTALLER = "velarin-engine-installer.sh"
APP_ID = "com.example.fixture"
FILES = {"app/index.html": "<!doctype html><title>engine-ready</title><p>ready"}
PKEXEC_RUNS = '#!/bin/sh\nexec "$@"\n'
PKEXEC_DECLINES = "#!/bin/sh\nexit 126\n"
MISSING_WEBKIT = BIN_DIR.parent / "tests" / "missing-webkit" / "libwebkit2gtk-4.1.so.0"


class EngineApp(PackagedApp):
    """The fixture packaged with the given installer script, which the test writes once it knows
    the folders (the script gets no arguments), started where WebKitGTK cannot be loaded."""

    def __init__(self, ini, installer, pkexec=PKEXEC_RUNS, left_over_installer=None):
        super().__init__(ini, FILES)
        self.cache = self.data_home / APP_ID
        self.module = self.cache / "Linux64" / "libvelarin-engine.so"
        self.marks = self.root / "marks"
        self.marks.mkdir()
        self.libraries = self.root / "libraries"
        self.libraries.mkdir()
        shutil.copy(MISSING_WEBKIT, self.libraries)
        project = self.root / "project"
        (project / INSTALLER).write_text(self.script(installer))
        result = pack(project, self.exe)
        if result.returncode != 0:
            raise RuntimeError(result.stderr)
        fake_bin = self.root / "fake-bin"
        fake_bin.mkdir()
        (fake_bin / "pkexec").write_text(pkexec)
        (fake_bin / "pkexec").chmod(0o755)
        self.path = str(fake_bin) + ":" + os.environ["PATH"]
        # What the engine stored for the application in an earlier run.
        self.stored = self.cache / "Linux64" / "data" / "localstorage" / "stored.sqlite3"
        self.stored.parent.mkdir(parents=True)
        self.stored.write_text("kept")
        if left_over_installer is not None:
            (self.cache / INSTALLER).write_text(self.script(left_over_installer))
            (self.cache / INSTALLER).chmod(0o700)

    def script(self, body):
        return "#!/bin/sh\n" + body.format(libraries=shlex.quote(str(self.libraries)),
                                           marks=shlex.quote(str(self.marks)))

    def start_app(self):
        return self.start_with_env({"PATH": self.path, "LD_LIBRARY_PATH": str(self.libraries), "LANG": "C",
                                    "LC_ALL": "", "LC_MESSAGES": ""})


# Marks that it ran, waits until the test lets it go on, fails without installing anything.
WAITING_FAILURE = ("touch {marks}/ran\ni=0\n"
                   "while [ ! -e {marks}/go ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done\nexit 1\n")
INSTALLS_ENGINE = "touch {marks}/ran\nrm {libraries}/*\n"


class EngineCheck(unittest.TestCase):
    def answer(self, title, key, done):
        window = wait_for_window(title, visible=True, timeout=30)
        self.assertIsNotNone(window, "no window titled " + title)
        self.assertTrue(press_until(window, key, done), "the %s window stayed after %s" % (title, key))

    def dismiss_error(self, process):
        self.answer("^Error$", "Return", lambda: process.poll() is not None)
        self.assertEqual(process.wait(timeout=30), 0)

    def run_case(self, app, test):
        try:
            test(app, app.start_app())
        finally:
            end_processes_of("^engine-ready$")
            app.stop()

    def test_told_only_when_the_author_turned_the_installer_off(self):
        def test(app, process):
            # The error comes first: no question is asked.
            self.dismiss_error(process)
            self.assertTrue(app.module.exists(), "the cache folder was not kept")
            self.assertFalse((app.marks / "ran").exists())

        self.run_case(EngineApp(DEFAULT_INI + "EdgeInstaller=0\n", INSTALLS_ENGINE), test)

    def assert_only_installation_files_removed(self, app):
        self.assertTrue(wait_until(lambda: not app.module.exists()), "the engine module is still there")
        self.assertFalse((app.cache / INSTALLER).exists(), "the installer is still there")
        self.assertEqual(app.stored.read_text(), "kept", "the application's stored data was lost")

    def test_declining_the_offer_removes_the_module_and_keeps_stored_data(self):
        def test(app, process):
            self.answer("^Confirm$", "Escape", lambda: not windows_named("^Confirm$", visible=True))
            self.assert_only_installation_files_removed(app)
            self.dismiss_error(process)
            self.assertFalse((app.marks / "ran").exists())

        self.run_case(EngineApp(DEFAULT_INI, INSTALLS_ENGINE), test)

    def test_successful_installation_starts_the_program_anew(self):
        def test(app, process):
            self.answer("^Confirm$", "Return", lambda: (app.marks / "ran").exists())
            self.assertEqual(process.wait(timeout=30), 0)
            self.assertIsNotNone(wait_for_window("^engine-ready$", visible=True, timeout=60),
                                 "no new instance showed the application")
            self.assertFalse((app.cache / INSTALLER).exists(), "the installer file was left behind")
            self.assertEqual(app.module.read_bytes(), ENGINE.read_bytes())

        self.run_case(EngineApp(DEFAULT_INI + "DynamicAppTitle=1\n", INSTALLS_ENGINE), test)

    def test_failed_installation_removes_the_module_and_keeps_stored_data(self):
        # The installer left in the cache folder by an earlier attempt runs, not the archive's.
        def test(app, process):
            self.answer("^Confirm$", "Return", lambda: (app.marks / "ran").exists())
            busy = wait_for_window("^Fixture App$", visible=True)
            self.assertIsNotNone(busy, "no busy window while the installer runs")
            request_close(busy)
            self.assertFalse(wait_until(lambda: not windows_named("^Fixture App$", visible=True), timeout=2),
                             "the busy window closed")
            (app.marks / "go").touch()
            self.assertIsNotNone(wait_for_window("^Error$", visible=True, timeout=30))
            # The error is shown over the busy window.
            self.assertTrue(windows_named("^Fixture App$", visible=True))
            self.assert_only_installation_files_removed(app)
            self.dismiss_error(process)

        self.run_case(EngineApp(DEFAULT_INI, INSTALLS_ENGINE, left_over_installer=WAITING_FAILURE), test)

    def test_refused_elevation_ends_like_a_failed_installation(self):
        def test(app, process):
            self.answer("^Confirm$", "Return", lambda: windows_named("^Error$", visible=True))
            self.assertTrue(windows_named("^Fixture App$", visible=True))
            self.assert_only_installation_files_removed(app)
            self.assertFalse((app.marks / "ran").exists())
            self.dismiss_error(process)

        self.run_case(EngineApp(DEFAULT_INI, INSTALLS_ENGINE, pkexec=PKEXEC_DECLINES), test)


if __name__ == "__main__":
    unittest.main(verbosity=2)
