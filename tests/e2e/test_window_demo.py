"""The demo that the README's first command packages opens in its window and runs its script."""

import os
import pathlib
import subprocess
import tempfile
import unittest

from velarin_e2e import pack
from window_e2e import wait_for_window

SOURCE_DIR = pathlib.Path(os.environ.get("VELARIN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))


class Demo(unittest.TestCase):
    def test_the_demo_opens_and_its_script_sets_the_title(self):
        with tempfile.TemporaryDirectory() as root:
            exe = pathlib.Path(root) / "velarin-demo"
            self.assertEqual(pack(SOURCE_DIR / "examples" / "demo", exe).returncode, 0)
            env = dict(os.environ, HOME=root, XDG_DATA_HOME=root + "/data", XDG_RUNTIME_DIR=root, NO_AT_BRIDGE="1")
            process = subprocess.Popen([str(exe)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.assertIsNotNone(wait_for_window("^Velarin Demo - ", timeout=60))
                self.assertIsNone(process.poll())
            finally:
                process.kill()
                process.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
