"""A window the user can always close, and a page whose web process ends comes back: reloaded
once, explained by an error page if it ends again at once."""

import os
import signal
import subprocess
import time
import unittest

from window_e2e import PackagedApp, request_close, wait_for_window, wait_until

APP_ID = "com.example.recovery"
INI = "[App]\nID=%s\nName=Recovery Fixture\nDirName=app\nDynamicAppTitle=1\n" % APP_ID
# Each load of the start page leaves a file beside the executable.
FILES = {
    "app/index.html": "<!doctype html><title>recovery-page</title><script>addEventListener('load', () =>"
                      " vlr.files.writeTextFile({filePath: 'load-' + Date.now() + '-' + Math.random() + '.txt',"
                      " contents: 'x'}));</script>",
    "app/unbridged.html": "<!doctype html><title>unbridged-page</title><script>window.vlr = undefined;</script>",
}


def web_processes(pid):
    found = subprocess.run(["pgrep", "-P", str(pid), "-f", "WebKitWebProcess"], capture_output=True, text=True)
    return [int(p) for p in found.stdout.split()]


class Recovery(unittest.TestCase):
    def setUp(self):
        self.app = PackagedApp(INI, FILES)

    def tearDown(self):
        self.app.stop()

    def loads(self):
        return len(list(self.app.exe.parent.glob("load-*.txt")))

    def kill_web_process(self, process):
        pids = wait_until(lambda: web_processes(process.pid), timeout=20)
        self.assertTrue(pids, "no web process found")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)

    def assert_closes(self, process, window):
        request_close(window)
        try:
            self.assertEqual(process.wait(timeout=30), 0)
        except subprocess.TimeoutExpired:
            process.kill()
            self.fail("the window did not close: " + process.communicate()[1].decode("utf-8", "replace")[-3000:])

    def test_a_page_whose_process_ends_is_loaded_again_then_explained(self):
        process = self.app.start()
        self.assertTrue(wait_until(lambda: self.loads() == 1, timeout=30))
        self.kill_web_process(process)
        self.assertTrue(wait_until(lambda: self.loads() == 2, timeout=30), "the start page was not loaded again")
        self.kill_web_process(process)
        window = wait_for_window("^The page stopped working$", visible=True, timeout=30)
        self.assertIsNotNone(window, "no error page after the second end")
        time.sleep(1)
        self.assertEqual(self.loads(), 2)
        self.assert_closes(process, window)
        stderr = process.stderr.read().decode("utf-8", "replace")
        self.assertIn("the start page is loaded again", stderr)
        self.assertIn("it ended again at once, so an error page is shown", stderr)

    def test_the_window_closes_when_no_page_can_answer(self):
        cases = [("web process killed", [], "^recovery-page$"),
                 ("start page missing", [APP_ID, "file:///missing.html"], "^Page not found$"),
                 ("page removed the bridge", [APP_ID, "file:///unbridged.html"], "^unbridged-page$")]
        for label, args, title in cases:
            with self.subTest(label):
                process = self.app.start(*args)
                window = wait_for_window(title, visible=True, timeout=30)
                self.assertIsNotNone(window)
                if label == "web process killed":
                    self.kill_web_process(process)
                self.assert_closes(process, window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
