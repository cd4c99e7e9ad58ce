"""Native powers belong to the application's own pages: pages from the web, in the window, in a
frame or in a popup, get no window.vlr and nothing they post reaches the host; no page opens
windows or starts processes without the user; permissions go to the application's pages only."""

import base64
import json
import pathlib
import subprocess
import time
import unittest

from loopback_server import LoopbackServer
from window_e2e import PackagedApp, click_until, end_processes_of, wait_for_window, wait_until, windows_named

PIXEL_PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")
APP_ID = "com.example.trust"
INI = "[App]\nID=%s\nName=Trust Fixture\nDirName=app\nDynamicAppTitle=1\n" % APP_ID

# Probes of a page: what of the bridge it sees, and which permissions it gets.
PROBE = """
async function probe() {
  const found = {
    vlr: typeof window.vlr,
    webview: typeof (window.chrome && window.chrome.webview),
    handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vlr),
  };
  try { found.notification = await Notification.requestPermission(); } catch (e) { found.notification = String(e); }
  found.appFile = await new Promise((done) => {
    const image = new Image();
    image.onload = () => done("loaded");
    image.onerror = () => done("refused");
    image.src = "vlr-app://app/pixel.png";
  });
  found.geolocation = await new Promise((done) => navigator.geolocation.getCurrentPosition(
      () => done("granted"), (e) => done(e.code === 1 ? "denied" : "not denied"), {timeout: 3000}));
  return found;
}
"""

# Tries every way a page could post a call to the host: one that ran would create the marker.
ATTACK = """
function attack(marker) {
  const call = {id: 70003, uuid: "00000000-0000-4000-8000-000000000000", data: {command: "touch " + marker}};
  const text = JSON.stringify(call);
  const tries = [
    () => window.vlr.shell.command({command: "touch " + marker}),
    () => window.chrome.webview.postMessage(call),
    () => window.webkit.messageHandlers.vlr.postMessage(text),
    () => document.dispatchEvent(new CustomEvent("vlr-webview-post", {detail: text})),
  ];
  for (const attempt of tries) { try { attempt(); } catch (e) {} }
}
"""


def report_script(name, body):
    return ("<script>%s%s(async () => { let result; try { result = await (%s); } catch (e) { result = String(e); }"
            " fetch(ORIGIN + '/report/%s', {method: 'POST', body: JSON.stringify(result)}); })();</script>"
            % (PROBE, ATTACK, body, name))


class TrustBoundary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = LoopbackServer({})
        origin = cls.server.origin
        cls.marker = pathlib.Path("/tmp/velarin-trust-marker-%d" % time.time_ns())
        head = "<!doctype html><script>const ORIGIN = %s;</script>" % json.dumps(origin)
        outside = (head + "<title>outside-page</title>"
                   + report_script("' + new URLSearchParams(location.search).get('name') + '",
                                   "(attack(%s), probe())" % json.dumps(str(cls.marker))))
        cls.server.pages.update({
            "/outside.html": outside,
            # A frame of another origin in an application page: opens windows by itself, and a
            # popup once the user clicks it.
            "/frame.html": head + "<title>frame</title><body style='margin:0'>"
                           "<button id=b style='width:100vw;height:100vh'>open</button><script>"
                           "const opened = [];"
                           "for (let i = 0; i < 5; i++) opened.push(String(window.open('file:///second.html')));"
                           "opened.push(String(window.open(ORIGIN + '/outside.html?name=unasked-popup')));"
                           "fetch(ORIGIN + '/report/frame', {method: 'POST', body: JSON.stringify(opened)});"
                           "b.onclick = () => window.open(ORIGIN + '/outside.html?name=popup');</script>",
        })
        files = {
            "app/index.html": "<!doctype html><title>trust-index</title>",
            "app/pixel.png": PIXEL_PNG,
            "app/second.html": "<!doctype html><title>second-page</title><p>second",
            "app/link.html": head + "<title>link-page</title><a id=a href='%s/outside.html?name=link'>out</a>"
                             "<script>a.click();</script>" % origin,
            "app/frame.html": head + "<title>app-frame</title><body style='margin:0'>"
                              "<iframe src='%s/frame.html' style='border:0;width:100vw;height:100vh'></iframe>" % origin,
            "app/permissions.html": head + "<title>app-permissions</title>" + report_script("app", "probe()"),
            # Windows asked for with no click, then one click asking for five.
            "app/opener.html": head + "<title>opener-page</title><body style='margin:0'>"
                               "<button id=b style='width:100vw;height:100vh'>open</button><script>"
                               "const opened = [];"
                               "for (let i = 0; i < 5; i++) opened.push(String(window.open('file:///second.html')));"
                               "fetch(ORIGIN + '/report/unasked', {method: 'POST', body: JSON.stringify(opened)});"
                               "b.onclick = () => { for (let i = 0; i < 5; i++) window.open('file:///second.html');"
                               " fetch(ORIGIN + '/report/clicked', {method: 'POST'}); };"
                               "</script>",
        }
        cls.app = PackagedApp(INI, files)

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()
        cls.server.close()

    def tearDown(self):
        end_processes_of("^second-page$")
        for process in self.app.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
            process.stdout.close()
            process.stderr.close()
        self.app.processes = []

    def assert_outside_page_powerless(self, name):
        found = json.loads(self.server.wait_report(name) or "null")
        self.assertEqual(found, {"vlr": "undefined", "webview": "undefined", "handler": "undefined",
                                 "appFile": "refused", "notification": "denied", "geolocation": "denied"}, name)
        time.sleep(1)  # a call that got through would have run by now
        self.assertFalse(self.marker.exists(), name)

    def second_page_processes(self):
        pids = set()
        for window in windows_named("^second-page$"):
            found = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True)
            pids.update(found.stdout.split())
        return pids

    def test_pages_from_the_web_get_no_bridge_and_no_permissions(self):
        # A link from the application's page, and a new-window start on a web address.
        for label, start in [("link", "file:///link.html"),
                             ("instance", self.server.origin + "/outside.html?name=instance")]:
            with self.subTest(label):
                process = self.app.start(APP_ID, start)
                self.assert_outside_page_powerless(label)
                process.kill()
                stderr = process.communicate(timeout=30)[1].decode("utf-8", "replace")
                self.assertIn("request for vlr-app://app/pixel.png refused", stderr)
                self.tearDown()

    def test_the_applications_pages_keep_their_permissions(self):
        self.app.start(APP_ID, "file:///permissions.html")
        found = json.loads(self.server.wait_report("app") or "null")
        self.assertEqual(found["vlr"], "object")
        self.assertEqual(found["appFile"], "loaded")
        # Allowed; without a location service the request then fails in another way. (WebKit
        # itself denies notifications to pages of an application scheme, before asking.)
        self.assertEqual(found["geolocation"], "not denied")

    def test_a_frame_from_the_web_opens_nothing_by_itself_and_its_popup_is_powerless(self):
        first = self.app.start(APP_ID, "file:///frame.html")
        self.assertEqual(json.loads(self.server.wait_report("frame") or "null"), ["null"] * 6)
        window = wait_for_window("^app-frame$", visible=True, timeout=30)
        self.assertIsNotNone(window)
        self.assertTrue(click_until(window, lambda: "popup" in self.server.reports))
        self.assert_outside_page_powerless("popup")
        self.assertNotIn("unasked-popup", self.server.reports)
        self.assertEqual(self.second_page_processes(), set())
        self.assertIsNone(first.poll())

    def test_application_windows_open_only_on_a_click_and_a_few_at_a_time(self):
        first = self.app.start(APP_ID, "file:///opener.html")
        self.assertEqual(json.loads(self.server.wait_report("unasked") or "null"), ["null"] * 5)
        window = wait_for_window("^opener-page$", visible=True, timeout=30)
        self.assertIsNotNone(window)
        time.sleep(2)
        self.assertEqual(self.second_page_processes(), set())
        # One click asks for five windows; three start, each in a process of its own.
        self.assertTrue(click_until(window, lambda: "clicked" in self.server.reports))
        self.assertTrue(wait_until(lambda: len(self.second_page_processes()) >= 3, timeout=30))
        time.sleep(2)
        pids = self.second_page_processes()
        self.assertEqual(len(pids), 3)
        self.assertNotIn(str(first.pid), pids)
        # The new processes share the first one's standard error: they must end for it to close.
        end_processes_of("^second-page$")
        first.kill()
        stderr = first.communicate(timeout=30)[1].decode("utf-8", "replace")
        self.assertIn('new window for "file:///second.html" blocked: no user gesture', stderr)
        self.assertIn('new window for "file:///second.html" blocked: too many new windows at once', stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
