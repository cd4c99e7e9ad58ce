"""An application updated in place (same ID, new executable) that carries another engine module:
the new version replaces the cached copy and runs it, while a window of the old version that is
still open keeps working on its own copy."""

import unittest

from velarin_e2e import DEFAULT_INI, ENGINE, pack, write_project
from window_e2e import PackagedApp, end_processes_of, request_close, wait_for_window

APP_ID = "com.example.fixture"
INI = DEFAULT_INI + "AllowInstances=1\nDynamicAppTitle=1\n"


def page(title):
    return {"app/index.html": "<!doctype html><title>%s</title><p>%s" % (title, title)}


class EngineUpdate(unittest.TestCase):
    def setUp(self):
        self.app = PackagedApp(INI, page("version-1"))
        self.module = self.app.data_home / APP_ID / "Linux64" / "libvelarin-engine.so"

    def tearDown(self):
        end_processes_of("^version-")
        self.app.stop()

    def update(self, module_bytes):
        """Packs the second version over the first executable, with the given engine module."""
        module = self.app.root / "engine-2.so"
        module.write_bytes(module_bytes)
        project = write_project(self.app.root / "project-2", ini=INI, files=page("version-2"))
        result = pack(project, self.app.exe, "--engine", module)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_update_runs_its_own_module_and_the_old_window_keeps_working(self):
        first = self.app.start()
        old_window = wait_for_window("^version-1$", visible=True, timeout=60)
        self.assertIsNotNone(old_window, "the first version showed no page")
        self.assertEqual(self.module.read_bytes(), ENGINE.read_bytes())

        # Trailing bytes keep the library loadable and make it another module.
        updated = ENGINE.read_bytes() + b"\0second build"
        self.update(updated)
        self.app.start()
        self.assertIsNotNone(wait_for_window("^version-2$", visible=True, timeout=60),
                             "the second version showed no page")
        self.assertEqual(self.module.read_bytes(), updated, "the cached module was not replaced")

        # The first version's page still answers the close request through its engine.
        request_close(old_window)
        self.assertEqual(first.wait(timeout=30), 0, first.stderr.read().decode(errors="replace"))

    def test_a_cached_module_that_matches_is_kept(self):
        self.app.start()
        self.assertIsNotNone(wait_for_window("^version-1$", visible=True, timeout=60))
        end_processes_of("^version-1$")
        before = self.module.stat()
        self.app.start()
        self.assertIsNotNone(wait_for_window("^version-1$", visible=True, timeout=60))
        after = self.module.stat()
        self.assertEqual((before.st_ino, before.st_mtime_ns), (after.st_ino, after.st_mtime_ns))


if __name__ == "__main__":
    unittest.main(verbosity=2)
