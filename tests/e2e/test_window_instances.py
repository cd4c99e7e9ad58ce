"""One window per process: the single-instance rule, and a page's "file:" link for a new window
starting the program again on that page."""

import subprocess
import unittest

from window_e2e import PackagedApp, click_until, end_processes_of, wait_for_window, wait_until, windows_named


def ini(allow_instances):
    return ("[App]\nID=com.example.instances\nName=Instances Fixture\nDirName=app\nDynamicAppTitle=1\n"
            "AllowInstances=%d\n" % allow_instances)


FILES = {
    "app/index.html": "<!doctype html><title>first-page</title><p>first",
    "app/second.html": "<!doctype html><title>second-page</title><p>second",
    # Each fills the page, for the test's click: only a user's request opens a window.
    "app/opener.html": "<!doctype html><title>opener-page</title><body style='margin:0'>"
                       "<button style='width:100vw;height:100vh' onclick=\"window.open('file:///second.html')\">open"
                       "</button>",
    "app/link.html": "<!doctype html><title>opener-page</title><body style='margin:0'>"
                     "<a target=_blank href='file:///second.html' style='display:block;height:100vh'>second</a>",
}


class SingleInstance(unittest.TestCase):
    def test_a_second_start_ends_at_once_unless_instances_are_allowed_or_it_opens_a_page(self):
        cases = [
            ("one instance", 0, [], False),
            ("one instance, identifier alone", 0, ["com.example.instances"], False),
            ("one instance, three arguments", 0, ["com.example.instances", "file:///second.html", "x"], False),
            ("identifier in another case", 0, ["COM.example.instances", "file:///second.html"], False),
            ("new window of the application", 0, ["com.example.instances", "file:///second.html"], True),
            ("instances allowed", 1, [], True),
        ]
        for label, allow, args, runs in cases:
            with self.subTest(label):
                app = PackagedApp(ini(allow), FILES)
                try:
                    first = app.start()
                    self.assertIsNotNone(wait_for_window("^first-page$", timeout=30))
                    if runs:
                        second = app.start(*args)
                        expected = "^second-page$" if args else "^first-page$"
                        self.assertTrue(wait_until(lambda: len(windows_named(expected)) > (0 if args else 1), 30))
                        self.assertIsNone(second.poll())
                    else:
                        result = app.run(*args, timeout=20)
                        self.assertEqual(result.returncode, 0)
                    self.assertIsNone(first.poll())
                finally:
                    app.stop()

    def test_a_file_page_for_a_new_window_starts_a_second_process_on_that_page(self):
        for opener in ["file:///opener.html", "file:///link.html"]:  # window.open, a link to _blank
            with self.subTest(opener):
                app = PackagedApp(ini(0), FILES)
                try:
                    first = app.start("com.example.instances", opener)
                    window = wait_for_window("^opener-page$", timeout=30, visible=True)
                    self.assertIsNotNone(window)
                    self.assertTrue(click_until(window, lambda: windows_named("^second-page$")))
                    # The page opened no window of its own: the new page belongs to another process.
                    pids = set()
                    for window in windows_named("^second-page$"):
                        found = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True)
                        pids.update(found.stdout.split())
                    self.assertTrue(pids)
                    self.assertNotIn(str(first.pid), pids)
                    self.assertIsNone(first.poll())
                finally:
                    end_processes_of("^second-page$")
                    app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
