"""The application's own password: a prompt before the main window that opens the application
on the key release completing the password, and ends the program when closed."""

import subprocess
import unittest

from window_e2e import PackagedApp, request_close, wait_for_window, wait_until, windows_named

APP_ID = "com.example.password"
PROMPT = "^Password Fixture$"
UNLOCKED = "^unlocked$"

# The blanks around the value are not part of the password.
INI = ("[App]\nID=%s\nName=Password Fixture\nDirName=app\nDynamicAppTitle=1\nPassword=  Secret9  \n" % APP_ID)
FILES = {"app/index.html": "<!doctype html><title>unlocked</title><p>open"}


def geometry(window):
    found = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in found.stdout.split())
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def type_into(window, text, done, attempts=10):
    """Focuses the window, empties the focused box and types the text until done() holds; keys
    can be lost while the window is still taking the focus."""
    for _ in range(attempts):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "type", "--delay", "30", text], capture_output=True, timeout=10)
        if wait_until(done, timeout=2):
            return True
    return False


class PasswordPrompt(unittest.TestCase):
    def open_prompt(self, app):
        process = app.start()
        prompt = wait_for_window(PROMPT, timeout=30, visible=True)
        self.assertIsNotNone(prompt)
        self.assertEqual(geometry(prompt), (308, 71))
        return process, prompt

    def test_the_prompt_opens_the_application_only_for_the_exact_password(self):
        for label, wrong in [("right password", None), ("letter case, Enter and Esc first", "secret9")]:
            with self.subTest(label):
                app = PackagedApp(INI, FILES)
                try:
                    process, prompt = self.open_prompt(app)
                    if wrong is not None:
                        type_into(prompt, wrong, lambda: windows_named(UNLOCKED), attempts=1)
                        subprocess.run(["xdotool", "key", "Return", "Escape"], capture_output=True, timeout=10)
                        self.assertIsNone(wait_for_window(UNLOCKED, timeout=3))
                        self.assertEqual(windows_named(PROMPT, visible=True), [prompt])
                        self.assertIsNone(process.poll())
                    # No Enter: the key release completing the password opens the application.
                    self.assertTrue(type_into(prompt, "Secret9", lambda: windows_named(UNLOCKED, visible=True)))
                    self.assertEqual(windows_named(PROMPT, visible=True), [])
                    self.assertIsNone(process.poll())
                finally:
                    app.stop()

        with self.subTest("closing the prompt"):
            app = PackagedApp(INI, FILES)
            try:
                process, prompt = self.open_prompt(app)
                request_close(prompt)
                self.assertEqual(process.wait(timeout=20), 0)
                self.assertEqual(windows_named(UNLOCKED), [])
            finally:
                app.stop()

    def test_a_new_window_of_the_running_application_opens_without_the_prompt(self):
        app = PackagedApp(INI, FILES)
        try:
            first, prompt = self.open_prompt(app)
            self.assertTrue(type_into(prompt, "Secret9", lambda: windows_named(UNLOCKED, visible=True)))
            second = app.start(APP_ID, "file:///index.html")
            self.assertTrue(wait_until(lambda: len(windows_named(UNLOCKED, visible=True)) == 2, timeout=30))
            self.assertEqual(windows_named(PROMPT, visible=True), [])
            self.assertIsNone(first.poll())
            self.assertIsNone(second.poll())
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
