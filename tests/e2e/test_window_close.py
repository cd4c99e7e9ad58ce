"""Closing the window is the page's decision: every close request asks the page and is refused
until the page lets the application close. A page that does not take part lets it close."""

import unittest

from window_e2e import PackagedApp, request_close, wait_for_window, windows_named

INI = "[App]\nID=com.example.close\nName=Close Fixture\nDirName=app\nDynamicAppTitle=1\n"

FILES = {
    "app/index.html": "<!doctype html><title>ready</title><script>"
                      "let asked = 0;"
                      "window.vlr = {events: {onCloseQuery() { document.title = 'asked:' + (++asked); }}};"
                      "</script>",
}


class CloseRequest(unittest.TestCase):
    def test_the_close_box_is_refused_and_asks_the_page_each_time(self):
        app = PackagedApp(INI, FILES)
        try:
            process = app.start()
            self.assertIsNotNone(wait_for_window("^ready$", timeout=30))
            for attempt in (1, 2):
                for window in windows_named("^(ready|asked:.*)$"):
                    request_close(window)
                title = "^asked:%d$" % attempt
                self.assertIsNotNone(wait_for_window(title, timeout=20), "the page was not asked")
                self.assertIsNone(process.poll())
            self.assertTrue(windows_named("^asked:2$", visible=True))
        finally:
            app.stop()

    def test_a_page_that_does_not_handle_the_query_lets_the_close_box_end_the_program(self):
        app = PackagedApp(INI, {"app/index.html": "<!doctype html><title>plain</title><p>plain"})
        try:
            process = app.start()
            self.assertIsNotNone(wait_for_window("^plain$", timeout=30))
            for window in windows_named("^plain$"):
                request_close(window)
            self.assertEqual(process.wait(timeout=30), 0)
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
