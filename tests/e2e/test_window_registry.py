"""The registry end to end: values kept across letter cases, fixed failures, whole subtrees
deleted, and two applications writing at once without losing a value."""

import unittest

from window_e2e import FixtureRun, PackagedApp, fixture_page

INI = "[App]\nID=com.example.registry\nName=Registry Fixture\nDirName=app\nAllowInstances=1\n"


class RegistryCalls(unittest.TestCase):
    def setUp(self):
        self.app = PackagedApp(INI, fixture_page("registry/page.js"))

    def tearDown(self):
        self.app.stop()

    def test_values_keys_and_two_writers_at_once(self):
        writers = [self.app.start("writer", tag) for tag in ("a", "b")]
        for writer in writers:
            self.assertEqual(writer.wait(timeout=120), 0)
        run = FixtureRun(self.app)
        self.assertEqual(run.exit_code, 0, run.stderr)
        report = run.report
        table = [
            ("write", True, True),
            ("readOtherCase", True, 'say "hi"\nnext'),
            ("writeNoValue", True, True),
            ("readEmpty", True, ""),
            ("writeNoName", False, "Missing value name."),
            ("writeNoKey", False, "Missing registry key."),
            ("readMissingKey", True, ""),
            ("existsMissingKey", True, False),
            ("keyExists", True, True),
            ("deleteValue", True, True),
            ("deleteValueAgain", True, False),
            ("deleteKey", True, True),
            ("deepestAfterDelete", True, False),
            ("deleteKeyAgain", True, False),
            ("readShared", True, 300),
        ]
        for name, ok, value in table:
            self.assertEqual(report.get(name), {"ok": ok, "value": value}, name)
        database = self.app.home / ".config" / "velarin" / "registry.sqlite3"
        self.assertTrue(database.exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
