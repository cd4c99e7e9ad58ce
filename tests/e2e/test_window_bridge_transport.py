"""How replies reach the page when they do not answer the call just made: calls answered while a
dialog's call waits, a reply that comes after its page has gone, and calls and replies of
50 MiB."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page, press_until, wait_for_window, windows_named

INI = "[App]\nID=com.example.transport\nName=Transport\nDirName=app\nDynamicAppTitle=1\n"


def cancel_the_dialog_when(title):
    """Cancels the "Pick a file" dialog once the page's title is `title`; tells whether it did."""
    def act(app, process):
        dialog = wait_for_window("^Pick a file$", timeout=60, visible=True)
        if dialog is None or wait_for_window("^%s$" % title, timeout=60) is None:
            return
        act.cancelled = press_until(dialog, "Escape", lambda: dialog not in windows_named("^Pick a file$", visible=True))
        (app.exe.parent / "dialog-closed").write_text("")
    act.cancelled = False
    return act


class RepliesOutOfOrder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, fixture_page("bridge/transport.js"))
        cls.act = cancel_the_dialog_when("hellos-answered")
        run = FixtureRun(cls.app, cls.act, timeout=300)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_calls_answered_while_a_dialog_waits_come_first(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertTrue(self.act.cancelled, "the dialog was not cancelled")
        self.assertEqual(self.report.get("hellos"), ["2022.7"] * 3)
        self.assertEqual(self.report.get("raw"), "2022.7")
        self.assertEqual(self.report.get("dialog"), {"ok": True, "value": ""})
        self.assertEqual(self.report.get("afterDialog"), {"ok": True, "value": "2022.7"})
        self.assertEqual(self.report.get("arrived"), ["hello1", "hello2", "hello3", "raw", "dialog", "hello4"])

    def test_calls_and_replies_of_50_mib(self):
        size = 50 * 1024 * 1024
        self.assertEqual(self.report.get("bigDecode"), {"ok": True, "value": True})
        self.assertEqual((self.app.exe.parent / "big.bin").stat().st_size, size // 4 * 3)
        self.assertEqual(self.report.get("bigWrite"), {"ok": True, "value": True})
        # Written as one line, after a byte-order mark and ended by a line break.
        self.assertEqual((self.app.exe.parent / "big.txt").stat().st_size, 3 + size + 2)
        self.assertEqual(self.report.get("bigOutput"), {"ok": True, "length": size, "onlyA": True})


# The first page asks for a file, then leaves for the second while the dialog is open; the
# second page records every message it gets, and reports once the dialog is gone.
FIRST = """<!doctype html><title>first</title><script>
window.addEventListener("load", () => {
  vlr.dialogs.saveFile({title: "Pick a file", fileName: "draft.txt"});
  setTimeout(() => { location.href = "second.html"; }, 500);
});
</script>"""

# The same, but the file is asked for in one go with a call answered at once, whose reply must not
# wait for the dialog: the page leaves only once it has it.
FIRST_TOGETHER = """<!doctype html><title>first</title><script>
window.addEventListener("load", async () => {
  const hello = vlr.hello();
  vlr.dialogs.saveFile({title: "Pick a file", fileName: "draft.txt"});
  await hello;
  location.href = "second.html";
});
</script>"""

SECOND = """<!doctype html><title>second</title><script src="harness.js"></script><script>
const arrived = [];
window.chrome.webview.addEventListener("message", (e) => arrived.push(e.data));
runFixture(async () => {
  report.helloBefore = await settle(vlr.hello());
  document.title = "second-ready";
  while (!(await vlr.files.fileExists({filePath: "dialog-closed"}))) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, 500));
  report.helloAfter = await settle(vlr.hello());
  report.arrived = arrived.map((data) => data.result);
});
</script>"""


class ReplyAfterThePageLeft(unittest.TestCase):
    def test_is_dropped_and_the_next_page_goes_on(self):
        self.leave_while_the_dialog_is_open(FIRST, "transport-leave")

    def test_a_reply_posted_with_the_dialogs_call_comes_at_once_and_the_dialogs_is_dropped(self):
        self.leave_while_the_dialog_is_open(FIRST_TOGETHER, "transport-leave-together")

    def leave_while_the_dialog_is_open(self, first, name):
        files = fixture_page("bridge/transport.js")
        files.update({"app/index.html": first, "app/second.html": SECOND})
        app = PackagedApp(INI.replace("transport", name), files)
        try:
            act = cancel_the_dialog_when("second-ready")
            run = FixtureRun(app, act, timeout=120)
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertTrue(act.cancelled, "the dialog was not cancelled")
            self.assertEqual(run.report.get("helloBefore"), {"ok": True, "value": "2022.7"})
            self.assertEqual(run.report.get("helloAfter"), {"ok": True, "value": "2022.7"})
            # Only the replies to its own calls: the dialog's empty text, meant for the first page, is
            # not among them.
            arrived = run.report.get("arrived", [])
            self.assertEqual(arrived[0], "2022.7")
            self.assertEqual(arrived[-1], "2022.7")
            self.assertNotIn("", arrived)
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
