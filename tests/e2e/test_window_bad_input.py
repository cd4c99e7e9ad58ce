"""Damaged executables and odd command lines: the runtime never crashes and ends or runs as the
startup rules say."""

import os
import shutil
import time
import unittest

from velarin_e2e import RUNTIME
from window_e2e import PackagedApp, wait_for_window, windows_named, write_plain_app

INI = "[App]\nID=com.example.bad-input\nName=Bad Input Fixture\nDirName=app\n"
FILES = {"app/index.html": "<!doctype html><title>bad-input</title><p>page"}


class BadInput(unittest.TestCase):
    def test_damaged_payloads_end_the_start_silently(self):
        def garbage_settings(app, exe):
            write_plain_app(exe, {"vlr.ini": os.urandom(4096), "app/index.html": "x"})

        def random_payload(app, exe):
            shutil.copy(RUNTIME, exe)
            with open(exe, "ab") as out:
                out.write(os.urandom(65536))

        def truncated_archive(app, exe):
            data = app.exe.read_bytes()
            exe.write_bytes(data[:len(data) - 200])  # the central directory is cut off

        for damage in [garbage_settings, random_payload, truncated_archive]:
            with self.subTest(damage.__name__):
                app = PackagedApp(INI, FILES)
                try:
                    damaged = app.root / "damaged"
                    damage(app, damaged)
                    damaged.chmod(0o755)
                    app.exe = damaged
                    result = app.run()
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    self.assertEqual(windows_named("^Bad Input Fixture$"), [])
                finally:
                    app.stop()

    def test_a_start_url_that_is_no_url_still_opens_the_window(self):
        app = PackagedApp(INI, FILES)
        try:
            process = app.start("com.example.bad-input", "not a url at all %%% \u00e9")
            self.assertIsNotNone(wait_for_window("^Bad Input Fixture$", timeout=30))
            time.sleep(1)  # the failed navigation has had its chance to do harm
            self.assertIsNone(process.poll())
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
