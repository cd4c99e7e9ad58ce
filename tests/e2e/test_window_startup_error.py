"""The runtime with nothing appended shows its localized error dialog and ends with exit code 0."""

import os
import subprocess
import time
import unittest

from velarin_e2e import RUNTIME


def wait_for_window(name, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
        if found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.1)
    return None


def press_until_ended(process, window, key, attempts=20):
    """Focuses the dialog and presses the key until the process ends; a press can be lost while
    the new window is still taking the focus. Returns the exit code, None if it never ended."""
    for _ in range(attempts):
        subprocess.run(["xdotool", "windowfocus", window], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", key], capture_output=True, timeout=10)
        try:
            return process.wait(timeout=1)
        except subprocess.TimeoutExpired:
            continue
    return None


class StartupErrorDialog(unittest.TestCase):
    def test_dialog_title_follows_the_language_and_any_dismissal_ends_the_process(self):
        cases = [("it_IT.UTF-8", "^Errore$", "Return"), ("fr_FR.UTF-8", "^Erreur$", "Escape"),
                 ("C", "^Error$", "Return")]
        for lang, title, key in cases:
            with self.subTest(lang=lang, key=key):
                env = dict(os.environ, LANG=lang, LC_ALL="", LC_MESSAGES="")
                process = subprocess.Popen([str(RUNTIME)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    window = wait_for_window(title)
                    self.assertIsNotNone(window, "no dialog titled " + title)
                    self.assertIsNone(process.poll(), "the process ended before the dialog was dismissed")
                    self.assertEqual(press_until_ended(process, window, key), 0)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
