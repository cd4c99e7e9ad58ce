"""A packaged application opens in its window and its page loads its files from the archive, from
beside the executable, and only by the names the resolver accepts."""

import unittest

from velarin_e2e import ENGINE
from window_e2e import PackagedApp, wait_for_window, window_name, windows_named, write_plain_app

INI = "[App]\nID=com.example.pages\nName=Pages Fixture\nDirName=app\nDynamicAppTitle=1\n"

# Every check reports its name when it fails; the title becomes "ok" when none did.
CHECKS_JS = r"""
async function contentType(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + " " + response.status);
  return response.headers.get("content-type");
}
async function text(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + " " + response.status);
  return response.text();
}
async function fails(url) {
  try { const response = await fetch(url); return !response.ok; } catch (e) { return true; }
}
const checks = {
  style: async () => getComputedStyle(document.body).color === "rgb(1, 2, 3)",
  image: async () => document.getElementById("pic").naturalWidth === 40,
  script: async () => window.scriptRan === true,
  htmlType: async () => (await contentType("index.html")) === "text/html; charset=utf-8",
  cssType: async () => (await contentType("style.css")) === "text/css; charset=utf-8",
  svgType: async () => (await contentType("images/pic.svg")).startsWith("image/svg+xml; charset=utf-8"),
  caseFolded: async () => (await text("Index.HTML")).includes("page-marker"),
  spaceEscape: async () => (await text("my%20page.html")) === "spaced",
  besideExecutable: async () => JSON.parse(await text("data.json")).beside === true,
  otherEscape: async () => await fails("my%70age.html"),
  query: async () => (await text("index.html?x=1")).includes("page-marker"),
};
window.addEventListener("load", async () => {
  const failed = [];
  for (const [name, check] of Object.entries(checks)) {
    try { if (!(await check())) failed.push(name); } catch (e) { failed.push(name + "!"); }
  }
  document.title = failed.length ? "fail:" + failed.join(",") : "ok";
});
window.scriptRan = true;
"""

FILES = {
    "app/index.html": "<!doctype html><html><head><title>loading</title><link rel=stylesheet href=style.css>"
                      "<script src=checks.js></script></head><body><!-- page-marker -->"
                      "<img id=pic src=images/pic.svg></body></html>",
    "app/style.css": "body { color: rgb(1, 2, 3); }",
    "app/checks.js": CHECKS_JS,
    "app/images/pic.svg": "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                          "<rect width='40' height='20' fill='teal'/></svg>",
    "app/my page.html": "spaced",
}


class PageFiles(unittest.TestCase):
    def test_page_loads_its_files_from_the_archive_and_beside_the_executable(self):
        app = PackagedApp(INI, FILES)
        try:
            (app.exe.parent / "data.json").write_text('{"beside": true}')
            process = app.start()
            window = wait_for_window("^(ok|fail:.*)$", timeout=40)
            self.assertIsNotNone(window, "the page never reported; process ended: %s" % process.poll())
            self.assertEqual(window_name(window), "ok")
            self.assertIsNone(process.poll())

            # The cache folder holds the engine module taken from the archive.
            module = app.data_home / "com.example.pages" / "Linux64" / "libvelarin-engine.so"
            self.assertGreater(module.stat().st_size, 0)
            self.assertEqual([p.name for p in module.parent.glob(".libvelarin-engine*")], [])
        finally:
            app.stop()

    def test_a_damaged_module_in_the_cache_is_replaced_by_the_archives(self):
        app = PackagedApp(INI, FILES)
        try:
            module = app.data_home / "com.example.pages" / "Linux64" / "libvelarin-engine.so"
            module.parent.mkdir(parents=True)
            module.write_bytes(b"")
            app.start()
            self.assertIsNotNone(wait_for_window("^(ok|fail:.*)$", timeout=40), "the page never reported")
            self.assertEqual(module.read_bytes(), ENGINE.read_bytes())
        finally:
            app.stop()

    def test_settings_without_an_identifier_end_the_start_silently(self):
        cases = [("with ID", "ID=com.example.plain\n", True), ("without ID", "", False),
                 ("empty ID", "ID=\n", False)]
        for label, id_line, opens in cases:
            with self.subTest(label):
                app = PackagedApp(INI, FILES)
                try:
                    plain = app.root / "plain"
                    write_plain_app(plain, {"vlr.ini": "[App]\n" + id_line + "Name=Plain Fixture\nDirName=app\n",
                                            "app/index.html": "<title>x</title>",
                                            "libvelarin-engine.so": ENGINE.read_bytes()})
                    app.exe = plain
                    if opens:
                        app.start()
                        self.assertIsNotNone(wait_for_window("^Plain Fixture$"))
                    else:
                        result = app.run()
                        self.assertEqual((result.returncode, result.stderr), (0, ""))
                        self.assertEqual(windows_named("^Plain Fixture$"), [])
                        self.assertFalse(app.data_home.exists())
                finally:
                    app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
