"""velarin-pack as an author uses it: the executable it writes, and every refusal."""

import os
import pathlib
import shutil
import stat
import subprocess
import tempfile
import unittest
import zipfile

from velarin_e2e import BIN_DIR, DEFAULT_INI, ENGINE, NO_DISPLAY, PACK, PASSWORD, RUNTIME, pack, png, run, write_project

INSTALLER = "velarin-engine-installer.sh"
SOURCE_DIR = pathlib.Path(os.environ.get("VELARIN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))


class PackagedExecutable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.tmp.name)
        cls.files = {
            "app/index.html": "<!doctype html><p>hello</p>",
            "app/css/site.css": "body { color: red }",
            "app/img/empty.png": b"",
            "app/caf\u00e9.txt": "non-ASCII name",
            "app/data.bin": os.urandom(300000),
        }
        cls.project = write_project(root / "project", files=cls.files, webviewjs="console.log(1);")
        cls.output = root / "out" / "fixture"
        cls.output.parent.mkdir()
        cls.result = pack(cls.project, cls.output)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def payload(self):
        # The runtime carries nothing after its image, so the archive starts where it ends.
        return self.output.read_bytes()[RUNTIME.stat().st_size:]

    def test_output_is_the_runtime_followed_by_the_archive(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        data = self.output.read_bytes()
        self.assertEqual(data[:RUNTIME.stat().st_size], RUNTIME.read_bytes())
        self.assertTrue(self.output.stat().st_mode & stat.S_IXUSR)
        self.assertEqual(sorted(p.name for p in self.output.parent.iterdir()), ["fixture"])

    def test_entries_are_stored_encrypted_with_data_descriptors(self):
        with zipfile.ZipFile(self.output) as archive:
            names = archive.namelist()
            expected = {"vlr.ini", "vlr-webviewjs", "libvelarin-engine.so", INSTALLER, "app/", "app/css/",
                        "app/img/"}
            expected |= set(self.files)
            self.assertEqual(set(names), expected)
            for info in archive.infolist():
                self.assertEqual(info.compress_type, zipfile.ZIP_STORED, info.filename)
                self.assertTrue(info.flag_bits & 0x1, info.filename)   # encrypted
                self.assertTrue(info.flag_bits & 0x8, info.filename)   # data descriptor
                self.assertEqual(info.extract_version, 20, info.filename)
            archive.setpassword(PASSWORD)
            for name, content in self.files.items():
                expected_bytes = content if isinstance(content, bytes) else content.encode()
                self.assertEqual(archive.read(name), expected_bytes, name)
            self.assertEqual(archive.read("vlr.ini"), DEFAULT_INI.encode())
            self.assertEqual(archive.read("libvelarin-engine.so"), ENGINE.read_bytes())

    def test_archive_opens_with_unzip_and_the_password(self):
        zip_path = pathlib.Path(self.tmp.name) / "payload.zip"
        zip_path.write_bytes(self.payload())
        tested = run(["unzip", "-P", PASSWORD.decode(), "-t", zip_path])
        self.assertEqual(tested.returncode, 0, tested.stdout + tested.stderr)
        self.assertIn("No errors detected", tested.stdout)
        wrong = run(["unzip", "-P", "wrong", "-t", zip_path])
        self.assertNotEqual(wrong.returncode, 0)

    def test_packaged_runtime_finds_and_reads_its_archive(self):
        # Without a display the runtime reads its archive, says what it would open and ends.
        data_home = pathlib.Path(self.tmp.name) / "data"
        started = run([self.output], env=dict(NO_DISPLAY, LANG="C", XDG_DATA_HOME=str(data_home)))
        self.assertEqual(started.returncode, 0)
        self.assertIn("Fixture App (com.example.fixture) needs a graphical display", started.stderr)


class SmallExecutable(unittest.TestCase):
    def test_a_packaged_hello_application_is_at_most_about_2_mib_plus_its_files(self):
        if not (BIN_DIR / "velarin-runtime.debug").exists():
            self.skipTest("this build keeps the debug information inside the runtime")
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            project = write_project(root / "hello", files={"app/index.html": "<!doctype html><p>Hello</p>"})
            for extra in [(), ("--compress",)]:
                with self.subTest(extra):
                    output = root / "hello-app"
                    result = pack(project, output, *extra)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertLess(output.stat().st_size, 2 * 1024 * 1024)

    def test_compressed_entries_are_deflated_and_read_back_the_same(self):
        files = {"app/index.html": "<!doctype html>" + "<p>hello</p>" * 5000, "app/logo.png": png(32, 32),
                 "app/data.bin": os.urandom(200000), "app/empty.txt": ""}
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            project = write_project(root / "p", files=files)
            stored, compressed = root / "stored", root / "compressed"
            self.assertEqual(pack(project, stored).returncode, 0)
            result = pack(project, compressed, "--compress")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertLess(compressed.stat().st_size, stored.stat().st_size)
            with zipfile.ZipFile(stored) as plain, zipfile.ZipFile(compressed) as packed:
                plain.setpassword(PASSWORD)
                packed.setpassword(PASSWORD)
                self.assertEqual(plain.namelist(), packed.namelist())
                methods = {info.filename: info.compress_type for info in packed.infolist()}
                self.assertEqual(methods["app/index.html"], zipfile.ZIP_DEFLATED)
                self.assertEqual(methods["libvelarin-engine.so"], zipfile.ZIP_DEFLATED)
                self.assertEqual(methods["app/logo.png"], zipfile.ZIP_STORED)  # compressed already
                for info in packed.infolist():
                    self.assertTrue(info.flag_bits & 0x1, info.filename)
                    self.assertEqual(packed.read(info), plain.read(info.filename), info.filename)


class WhatIsPacked(unittest.TestCase):
    """Hidden and version-control entries, .velarinignore and symbolic links."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def listed(self, project):
        result = run([PACK, "--list", project])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def test_ignore_rules(self):
        files = ["app/index.html", "app/.env", "app/.git/HEAD", "app/.well-known/security.txt", "app/CVS/Entries",
                 "app/debug.log", "app/logs/keep.log", "app/drafts/a.html", "app/sub/drafts", "app/src/x.ts",
                 "app/src/deep/y.ts", "app/build/out.js", "app/notes.txt", "app/docs/notes.txt"]
        cases = [
            # (.velarinignore, entries expected among the application's files)
            (None, {"index.html", "debug.log", "logs/", "logs/keep.log", "drafts/", "drafts/a.html", "sub/",
                    "sub/drafts", "src/", "src/x.ts", "src/deep/", "src/deep/y.ts", "build/", "build/out.js",
                    "notes.txt", "docs/", "docs/notes.txt"}),
            ("*.log\n!app/logs/keep.log\n", {"index.html", "logs/", "logs/keep.log", "drafts/", "drafts/a.html", "sub/",
                                          "sub/drafts", "src/", "src/x.ts", "src/deep/", "src/deep/y.ts", "build/",
                                          "build/out.js", "notes.txt", "docs/", "docs/notes.txt"}),
            ("# folders only, anchored, **\ndrafts/\n/app/notes.txt\napp/src/**/*.ts\nbuild\n",
             {"index.html", "debug.log", "logs/", "logs/keep.log", "sub/", "sub/drafts", "src/", "src/deep/",
              "docs/", "docs/notes.txt"}),
            ("!.well-known/\n*\n!index.html\n", {"index.html"}),
            ("!.well-known/\n", {"index.html", ".well-known/", ".well-known/security.txt", "debug.log", "logs/",
                                 "logs/keep.log", "drafts/", "drafts/a.html", "sub/", "sub/drafts", "src/", "src/x.ts",
                                 "src/deep/", "src/deep/y.ts", "build/", "build/out.js", "notes.txt", "docs/",
                                 "docs/notes.txt"}),
        ]
        for number, (rules, expected) in enumerate(cases):
            with self.subTest(rules=rules):
                project = write_project(self.root / str(number), files={name: "x" for name in files})
                if rules is not None:
                    (project / ".velarinignore").write_text(rules)
                listed = self.listed(project)
                names = {line[len("app/"):] for line in listed.stdout.split() if line.startswith("app/")} - {""}
                self.assertEqual(names, expected)
        listed = self.listed(write_project(self.root / "plain", files={name: "x" for name in files}))
        self.assertIn("velarin-pack: left out hidden files and version-control folders: app/.env, app/.git/, "
                      "app/.well-known/, app/CVS/ (", listed.stderr)

    def test_list_writes_nothing_and_packing_packs_the_same(self):
        project = write_project(self.root / "p", files={"app/index.html": "x", "app/.env": "secret", "app/a/b.txt": "b"})
        out = self.root / "out"
        out.mkdir()
        listed = run([PACK, "--list", "-o", out / "app", project], cwd=out)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual(list(out.iterdir()), [])
        self.assertEqual(pack(project, out / "app").returncode, 0)
        with zipfile.ZipFile(out / "app") as archive:
            self.assertEqual(archive.namelist(), listed.stdout.split())

    def test_symbolic_links_are_followed_only_within_the_project(self):
        outside = self.root / "outside"
        outside.mkdir()
        (outside / "secret.txt").write_text("secret")
        project = write_project(self.root / "p", files={"app/index.html": "x", "shared/style.css": "css",
                                                        "shared/img/a.svg": "<svg/>"})
        (project / "app" / "style.css").symlink_to("../shared/style.css")
        (project / "app" / "img").symlink_to(project / "shared" / "img")
        listed = self.listed(project)
        self.assertIn("app/style.css", listed.stdout.split())
        self.assertIn("app/img/a.svg", listed.stdout.split())
        cases = [
            ("to a file outside", "secret.txt", outside / "secret.txt", "outside the project folder"),
            ("to a folder outside", "ext", outside, "outside the project folder"),
            ("to nothing", "gone.txt", project / "missing.txt", "which does not exist"),
            ("into a folder holding it", "loop", project / "app", "a folder that holds it"),
        ]
        for label, name, target, message in cases:
            with self.subTest(label):
                link = project / "app" / name
                link.symlink_to(target)
                for args in [["--list", project], ["-o", self.root / "out", project]]:
                    result = run([PACK, *args])
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn("error: %s is a symbolic link" % link, result.stderr)
                    self.assertIn(message, result.stderr)
                self.assertFalse((self.root / "out").exists())
                # Left out by a rule, the link is not followed.
                (project / ".velarinignore").write_text(name + "\n")
                self.listed(project)
                (project / ".velarinignore").unlink()
                link.unlink()

    def test_needed_files_and_bad_rules_are_refused(self):
        cases = [
            ("index.html\n", "the start page app/index.html is left out by the ignore rules"),
            ("[oops\n", "line 1 of %s: \"[oops\" opens a [ that is not closed"),
        ]
        for rules, message in cases:
            with self.subTest(rules):
                project = write_project(self.root / "p")
                (project / ".velarinignore").write_text(rules)
                result = run([PACK, "--list", project])
                self.assertEqual(result.returncode, 1)
                self.assertIn(message.replace("%s", str(project / ".velarinignore")), result.stderr)
                shutil.rmtree(project)


class DesktopEntry(unittest.TestCase):
    def test_entry_and_icon_beside_the_executable_pass_desktop_file_validate(self):
        cases = [
            ("png icon", "Icon=img/logo.png\n", {"app/img/logo.png": png(48, 48)}, "com.example.fixture.png"),
            ("svg icon", "Icon=logo.SVG\n", {"app/logo.SVG": '<svg xmlns="http://www.w3.org/2000/svg"/>'},
             "com.example.fixture.svg"),
            ("no icon", "", {}, None),
        ]
        for label, ini, files, icon in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                project = write_project(root / "p", ini=DEFAULT_INI.replace("Fixture App", "Fixture $App \\ 100%") + ini,
                                        files=dict(files, **{"app/index.html": "x"}))
                out = root / "dist dir"
                out.mkdir()
                result = pack(project, out / "fixture app", "--desktop-entry")
                self.assertEqual(result.returncode, 0, result.stderr)
                entry = out / "com.example.fixture.desktop"
                validated = run(["desktop-file-validate", entry])
                self.assertEqual(validated.returncode, 0, validated.stdout + validated.stderr)
                self.assertEqual(validated.stdout + validated.stderr, "")
                text = entry.read_text()
                self.assertIn("Name=Fixture $App \\\\ 100%\n", text)
                self.assertIn('Exec="%s"\n' % (out / "fixture app"), text)
                self.assertEqual(sorted(p.name for p in out.iterdir()),
                                 sorted(filter(None, ["fixture app", entry.name, icon])))
                if icon:
                    self.assertIn("Icon=com.example.fixture\n", text)
                    self.assertEqual((out / icon).read_bytes(), (project / "app" / ini[5:].strip()).read_bytes())
                    self.assertIn("install -Dm644 -t ~/.local/share/icons '%s'" % (out / icon), result.stdout)
                else:
                    self.assertNotIn("Icon=", text)
                self.assertIn("install -Dm644 -t ~/.local/share/applications '%s'" % entry, result.stdout)

    def test_bad_icons_are_refused(self):
        cases = [
            ("Icon=missing.png\n", {}, "icon not found"),
            ("Icon=logo.gif\n", {"app/logo.gif": "GIF89a"}, "must be a PNG or SVG file"),
            ("Icon=logo.png\n", {"app/logo.png": "not a png"}, "is not a PNG image"),
            ("Icon=../logo.png\n", {"logo.png": png(8, 8)}, "must name a file inside the application folder"),
            ("Icon=.logo.png\n", {"app/.logo.png": png(8, 8)}, "the icon app/.logo.png is left out"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            for number, (ini, files, message) in enumerate(cases):
                with self.subTest(ini):
                    project = write_project(root / str(number), ini=DEFAULT_INI + ini,
                                            files=dict(files, **{"app/index.html": "x"}))
                    result = pack(project, root / "out", "--desktop-entry")
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(message, result.stderr)
                    self.assertEqual(sorted(p.name for p in root.iterdir() if not p.name.isdigit()), [])


class EngineInstallerEntry(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def installer_packed(self, project):
        output = self.root / "packed"
        result = pack(project, output)
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(output) as archive:
            archive.setpassword(PASSWORD)
            return archive.read(INSTALLER)

    def test_default_script_installs_the_engine_with_a_package_manager(self):
        script = self.installer_packed(write_project(self.root / "project")).decode()
        self.assertEqual(script, (SOURCE_DIR / "resources" / "installer" / INSTALLER).read_text())
        self.assertTrue(script.startswith("#!/bin/sh\n"))
        for package in ["libwebkit2gtk-4.1-0", "webkit2gtk4.1", "webkit2gtk-4.1"]:
            self.assertIn(package, script)
        # No package manager known: the script fails rather than pretending success.
        empty_path = self.root / "bin"
        empty_path.mkdir()
        result = subprocess.run(["/bin/sh", "-c", script], env={"PATH": str(empty_path)}, capture_output=True,
                                text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no known package manager", result.stderr)

    def test_project_file_replaces_the_default(self):
        own = b"#!/bin/sh\necho the author's own installer\n"
        project = write_project(self.root / "project", files={"app/index.html": "x", INSTALLER: own})
        self.assertEqual(self.installer_packed(project), own)

    def test_folder_of_that_name_is_refused(self):
        project = write_project(self.root / "project")
        (project / INSTALLER).mkdir()
        result = pack(project, self.root / "packed")
        self.assertEqual(result.returncode, 1)
        self.assertIn(INSTALLER + " is not a file", result.stderr)


class RuntimeWithoutPayload(unittest.TestCase):
    def test_reports_message_5_in_the_users_language(self):
        for lang, text in [("C", "This is not a valid Linux application."),
                           ("es_ES.UTF-8", "Esta no es una aplicaci\u00f3n de Linux v\u00e1lida."),
                           ("pt_BR.UTF-8", "This is not a valid Linux application.")]:
            # Without a display the message goes to standard error.
            started = run([RUNTIME], env=dict(NO_DISPLAY, LANG=lang, LC_ALL="", LC_MESSAGES=""))
            self.assertEqual(started.returncode, 0, lang)
            self.assertIn(text, started.stderr, lang)


class Refusals(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)
        self.out_dir = self.root / "out"
        self.out_dir.mkdir()

    def tearDown(self):
        self.tmp.cleanup()

    def check_refused(self, args, message, status=1):
        result = run([PACK, *args], cwd=self.out_dir)
        self.assertEqual(result.returncode, status, result.stdout + result.stderr)
        self.assertIn(message, result.stderr)
        self.assertEqual(list(self.out_dir.iterdir()), [], "packaging left files behind")

    def test_project_problems(self):
        ini = "[App]\nID=id\nName=Name\nDirName=app\n"
        cases = [
            ("no settings file", dict(ini=None), "has no settings file"),
            ("empty ID", dict(ini=ini.replace("ID=id", "ID=")), "[App] ID is missing or empty"),
            ("no Name", dict(ini=ini.replace("Name=Name\n", "")), "[App] Name is missing or empty"),
            ("empty DirName", dict(ini=ini.replace("DirName=app", "DirName= ")), "[App] DirName is missing"),
            ("keys before the section", dict(ini="ID=id\nName=n\nDirName=app\n[App]\n"), "[App] ID is missing"),
            ("no App section", dict(ini="[Main]\nID=id\nName=n\nDirName=app\n"), "has no [App] section"),
            ("DirName leaves the project", dict(ini=ini.replace("DirName=app", "DirName=../app")),
             "must name a folder inside the project"),
            ("missing application folder", dict(ini=ini.replace("DirName=app", "DirName=web")),
             "application folder not found"),
            ("missing start page", dict(files={"app/main.html": "x"}), "start page not found"),
            ("missing custom start page", dict(ini=ini + "IndexHtml=start.html?x=1\n"), "start.html"),
            ("start page outside the application", dict(ini=ini + "IndexHtml=../vlr.ini\n"), "cannot name a start page"),
            ("absolute start page", dict(ini=ini + "IndexHtml=/etc/hostname\n"), "cannot name a start page"),
            ("empty start page", dict(ini=ini + "IndexHtml=\n"), "cannot name a start page"),
            ("file name not UTF-8", dict(files={"app/index.html": "x", "app/\udcff.txt": "x"}), "is not UTF-8 text"),
        ]
        for name, project, message in cases:
            with self.subTest(name):
                project_dir = write_project(self.root / name.replace(" ", "_"), **project)
                self.check_refused(["-o", self.out_dir / "app", project_dir], message)

    def test_names_that_differ_only_in_case_are_packed_with_a_warning(self):
        project_dir = write_project(self.root / "twins", files={"app/index.html": "x", "app/Logo.png": "a",
                                                                "app/logo.png": "b"})
        result = run([PACK, "-o", self.out_dir / "app", project_dir], cwd=self.out_dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("warning: app/logo.png differs from app/Logo.png only in letter case", result.stderr)

    def test_settings_file_that_is_a_folder(self):
        project_dir = write_project(self.root / "p", ini=None)
        (project_dir / "vlr.ini").mkdir()
        self.check_refused(["-o", self.out_dir / "app", project_dir], "has no settings file")

    def test_runtime_problems(self):
        project_dir = write_project(self.root / "p")
        packaged = self.root / "packaged"
        self.assertEqual(pack(project_dir, packaged).returncode, 0)
        text_file = self.root / "notes.txt"
        text_file.write_text("not an executable")
        self.check_refused(["--engine", self.root / "missing.so", "-o", self.out_dir / "app", project_dir],
                           "engine module not found")
        cases = [
            (packaged, "bytes after its executable image"),
            (text_file, "is not a runtime executable"),
            (self.root / "missing", "runtime executable not found"),
        ]
        for runtime, message in cases:
            with self.subTest(str(runtime)):
                self.check_refused(["--runtime", runtime, "-o", self.out_dir / "app", project_dir], message)

    def test_command_line_problems(self):
        project_dir = write_project(self.root / "p")
        self.check_refused([], "no project folder given", status=2)
        self.check_refused(["--bogus", project_dir], "unknown option --bogus", status=2)
        self.check_refused(["-o"], "needs a file name", status=2)
        self.check_refused([self.root / "nowhere"], "project folder not found")
        self.check_refused([project_dir / "vlr.ini"], "is a file, not a project folder")
        self.check_refused(["-o", self.root / "no" / "such" / "dir" / "x", project_dir], "output folder not found")

    def test_help_describes_the_options(self):
        result = run([PACK, "--help"])
        self.assertEqual(result.returncode, 0)
        for word in ["--runtime", "--engine", "--output", "--compress", "--list", "--desktop-entry", "PROJECT_DIR",
                     "vlr.ini", "DirName", "vlr-webviewjs", ".velarinignore", INSTALLER]:
            self.assertIn(word, result.stdout)

    def test_default_output_is_the_application_name_in_the_current_folder(self):
        project_dir = write_project(self.root / "p", ini=DEFAULT_INI.replace("Fixture App", "My/App"))
        result = run([PACK, project_dir], cwd=self.out_dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([p.name for p in self.out_dir.iterdir()], ["My_App"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
