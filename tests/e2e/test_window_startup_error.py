"""The runtime with nothing appended shows its localized error dialog and ends with exit code 0."""

import os
import subprocess
import unittest

from velarin_e2e import RUNTIME
from window_e2e import press_until, wait_for_window


class StartupErrorDialog(unittest.TestCase):
    def test_dialog_title_follows_the_language_and_any_dismissal_ends_the_process(self):
        cases = [("it_IT.UTF-8", "^Errore$", "Return"), ("fr_FR.UTF-8", "^Erreur$", "Escape"),
                 ("C", "^Error$", "Return")]
        for lang, title, key in cases:
            with self.subTest(lang=lang, key=key):
                env = dict(os.environ, LANG=lang, LC_ALL="", LC_MESSAGES="")
                process = subprocess.Popen([str(RUNTIME)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    window = wait_for_window(title, visible=True)
                    self.assertIsNotNone(window, "no dialog titled " + title)
                    self.assertIsNone(process.poll(), "the process ended before the dialog was dismissed")
                    self.assertTrue(press_until(window, key, lambda: process.poll() is not None))
                    self.assertEqual(process.wait(), 0)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
