"""A page as a static web server would serve it: the fixture checks each web feature itself and
reports through the bridge; missing files answer 404 with a page that leads back."""

import socket
import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, press_until, wait_for_window, windows_named

INI = "[App]\nID=com.example.web\nName=Web Fixture\nDirName=app\n"

# A module exporting add(a, b) = a + b.
ADD_WASM = bytes.fromhex("0061736d0100000001070160027f7f017f030201000707010361646400000a09010700200020016a0b")

FILES = dict(fixture_page("web/page.js"), **{
    "app/index.html": '<!doctype html><title>loading</title><script src="harness.js"></script>'
                      '<script src="module.js?v=3"></script><script src="page.js"></script>'
                      '<svg width="40" height="40"><use id="star" href="sprite.svg#star"/></svg>',
    "app/module.js": "window.moduleLoaded = true;",
    "app/data.txt": "plain data",
    "app/été.txt": "accented name",
    "app/日本語/テスト.json": '{"script": "日本語"}',
    "app/a#b.txt": "hash in the name",
    "app/100%.txt": "percent in the name",
    "app/a+b.txt": "plus in the name",
    "app/frame.html": "<!doctype html><title>frame</title>",
    "app/sprite.svg": '<svg xmlns="http://www.w3.org/2000/svg"><symbol id="star" viewBox="0 0 10 10">'
                      '<rect width="10" height="10"/></symbol></svg>',
    "app/add.wasm": ADD_WASM,
})


class WebFeatures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, FILES)
        run = FixtureRun(cls.app)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_each_feature_works_as_from_a_web_server(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        expected = {
            "scriptWithQuery": True,
            "query": "plain data",
            "accented": "accented name",
            "escaped": "accented name",
            "cjk": {"script": "日本語"},
            "hash": "hash in the name",
            "percent": "percent in the name",
            "plus": "plus in the name",
            "frameWithFragment": "frame",
            "missingStatus": 404,
            "missingImage": "error",
            "wasmType": "application/wasm",
            "wasm": 5,
            "localStorage": "oat",
            "indexedDB": "kept",
        }
        for name, value in expected.items():
            with self.subTest(name):
                self.assertEqual(self.report.get(name), {"ok": True, "value": value})
        self.assertGreater(self.report.get("sprite", {}).get("value", 0), 0)

    def test_each_missing_file_is_reported_once(self):
        self.assertEqual(self.stderr.count("file:///missing.txt: 404 Not Found"), 1, self.stderr)
        self.assertEqual(self.stderr.count("file:///missing.png: 404 Not Found"), 1, self.stderr)


class FailedLoads(unittest.TestCase):
    def test_a_failed_page_says_why_and_leads_back_to_the_start_page(self):
        with socket.socket() as probe:  # a port nothing listens on
            probe.bind(("127.0.0.1", 0))
            closed_port = probe.getsockname()[1]
        cases = [("missing file", "file:///no%20such<page>.html", "^Page not found$"),
                 ("web address refused", "http://127.0.0.1:%d/x" % closed_port, "^The server could not be reached$")]
        ini = "[App]\nID=com.example.missing\nName=Missing Fixture\nDirName=app\nDynamicAppTitle=1\n"
        for label, address, title in cases:
            with self.subTest(label):
                app = PackagedApp(ini, {"app/index.html": "<!doctype html><title>start-page</title><p>start"})
                try:
                    process = app.start("com.example.missing", address)
                    window = wait_for_window(title, visible=True, timeout=30)
                    self.assertIsNotNone(window)
                    # The link back has the focus.
                    self.assertTrue(press_until(window, "Return", lambda: windows_named("^start-page$")))
                    process.kill()
                    self.assertIn(address.split("<")[0], process.communicate(timeout=30)[1].decode())
                finally:
                    app.stop()

if __name__ == "__main__":
    unittest.main(verbosity=2)
