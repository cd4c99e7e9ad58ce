"""The TypeScript declarations that velarin-pack writes: a page that uses every call of
window.vlr type-checks, and a call with a wrong argument does not."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

from velarin_e2e import run, PACK

FIXTURE = pathlib.Path(__file__).parent / "fixtures" / "types" / "every_call.ts"


class TypeDeclarations(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="velarin-types-"))
        self.addCleanup(shutil.rmtree, self.root, True)
        result = run([PACK, "--types", self.root / "types"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.declarations = self.root / "types" / "vlr.d.ts"

    def check(self, page_text):
        page = self.root / "page.ts"
        page.write_text(page_text)
        return subprocess.run(["tsc", "--noEmit", "--strict", "--target", "es2018", "--lib", "es2018,dom",
                               str(self.declarations), str(page)], capture_output=True, text=True, timeout=120)

    def test_a_page_using_every_call_type_checks(self):
        result = self.check(FIXTURE.read_text())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_wrong_arguments_and_results_are_refused(self):
        cases = [
            ("a number for a path", "vlr.files.fileExists({filePath: 1});"),
            ("a missing argument", "vlr.registry.keyExist({});"),
            ("an unknown call", "vlr.files.copyFile({filePath: 'a'});"),
            ("a window state that does not exist", "vlr.window.setState({state: 'hidden'});"),
            ("a text result taken as a flag", "vlr.hello().then((flag: boolean) => flag);"),
        ]
        for label, line in cases:
            with self.subTest(label):
                self.assertNotEqual(self.check(line + "\n").returncode, 0, line)


if __name__ == "__main__":
    unittest.main(verbosity=2)
