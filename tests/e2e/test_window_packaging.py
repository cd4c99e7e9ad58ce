"""What packaging options change in the running program: deflated entries reach the page as
stored ones do, and the icon of the settings becomes the icon of every window."""

import hashlib
import json
import os
import subprocess
import unittest

from velarin_e2e import ENGINE, png
from window_e2e import FIXTURES, FixtureRun, PackagedApp, wait_for_window, wait_until, write_plain_app

DIGESTS_JS = """
runFixture(async () => {
  const names = await (await fetch("manifest.json")).json();
  for (const name of names) {
    await check(name, async () => {
      const response = await fetch(encodeURI(name));
      const digest = await crypto.subtle.digest("SHA-256", await response.arrayBuffer());
      return [response.status, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("")];
    }, 10000);
  }
});
"""


class CompressedArchive(unittest.TestCase):
    def test_every_file_reaches_the_page_the_same_stored_and_deflated(self):
        content = {
            "big.txt": ("line of text %d\n" * 40000 % tuple(range(40000))).encode(),
            "data.bin": os.urandom(300000),
            "logo.png": png(64, 64),
            "empty.txt": b"",
            "sub/deeper/style.css": b"body { color: #123456 }" * 100,
            "caf\u00e9 menu.json": json.dumps({"caf\u00e9": list(range(1000))}).encode(),
        }
        files = {"app/index.html": '<!doctype html><title>loading</title><script src="harness.js"></script>'
                                   '<script src="page.js"></script>',
                 "app/harness.js": (FIXTURES / "harness.js").read_text(), "app/page.js": DIGESTS_JS,
                 "app/manifest.json": json.dumps(sorted(content))}
        files.update({"app/" + name: data for name, data in content.items()})
        expected = {name: {"ok": True, "value": [200, hashlib.sha256(data).hexdigest()]} for name, data in content.items()}
        ini = "[App]\nID=com.example.compressed\nName=Compressed Fixture\nDirName=app\n"
        for options in [(), ("--compress",)]:
            with self.subTest(options):
                app = PackagedApp(ini, files, pack_options=options)
                try:
                    run = FixtureRun(app)
                    self.assertEqual(run.exit_code, 0, run.stderr)
                    self.assertEqual(run.report, expected)
                finally:
                    app.stop()


def window_icon(window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], capture_output=True, text=True).stdout


INI = "[App]\nID=com.example.icon\nName=Icon Fixture\nDirName=app\n"
INDEX = {"app/index.html": "<!doctype html><title>page</title><p>icon"}
WINDOW = "^Icon Fixture$"


class WindowIcon(unittest.TestCase):
    def assert_icon(self, app, size):
        window = wait_for_window(WINDOW, timeout=30, visible=True)
        self.assertIsNotNone(window)
        self.assertTrue(wait_until(lambda: "Icon (%d x %d):" % size in window_icon(window), timeout=10),
                        window_icon(window)[:200])

    def test_the_settings_icon_is_the_icon_of_the_window(self):
        svg = '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="40"><rect width="64" height="40"/></svg>'
        cases = [
            ("png", "Icon=img/logo.png\n", {"app/img/logo.png": png(48, 48)}, (48, 48)),
            ("large png, made smaller", "Icon=big.png\n", {"app/big.png": png(512, 384)}, (256, 192)),
            ("svg", "Icon=logo.svg\n", {"app/logo.svg": svg}, (64, 40)),
        ]
        for label, ini, files, size in cases:
            with self.subTest(label):
                app = PackagedApp(INI + ini, dict(INDEX, **files))
                try:
                    app.start()
                    self.assert_icon(app, size)
                finally:
                    app.stop()

    def test_the_password_prompt_shows_the_icon_too(self):
        app = PackagedApp(INI + "Icon=logo.png\nPassword=secret\n", dict(INDEX, **{"app/logo.png": png(32, 32)}))
        try:
            app.start()
            self.assert_icon(app, (32, 32))
        finally:
            app.stop()

    def test_a_bad_icon_is_reported_and_the_application_starts(self):
        cases = [
            ("not an image", {"app/logo.png": b"not a png at all"}, "cannot be shown: "),
            ("missing", {}, "is missing or damaged"),
        ]
        for label, files, message in cases:
            with self.subTest(label):
                app = PackagedApp(INI, INDEX)
                try:
                    write_plain_app(app.exe, dict(INDEX, **files, **{"vlr.ini": INI + "Icon=logo.png\n",
                                                                     "libvelarin-engine.so": ENGINE.read_bytes()}))
                    process = app.start()
                    window = wait_for_window(WINDOW, timeout=30, visible=True)
                    self.assertIsNotNone(window)
                    self.assertIn("_NET_WM_ICON:  not found.", window_icon(window))
                    process.kill()
                    stderr = process.communicate()[1].decode()
                    self.assertIn("velarin-runtime: the icon app/logo.png ([App] Icon) " + message, stderr)
                    self.assertEqual(stderr.count("[App] Icon"), 1)
                finally:
                    app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
