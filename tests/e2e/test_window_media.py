"""Audio and video of the application: media elements of a packaged page load, play and seek
files from the archive and from beside the executable through the runtime's loopback media
server, the page reads back its own addresses, nothing is buffered on disk, and the server
answers byte ranges to its token only."""

import http.client
import math
import os
import pathlib
import struct
import unittest
import urllib.parse

from window_e2e import FixtureRun, PackagedApp, fixture_page, wait_until

INI = "[App]\nID=com.example.media\nName=Media Fixture\nDirName=app\n"
RATE = 8000
SECONDS = 6


def tone_wav(seconds=SECONDS, rate=RATE, frequency=440):
    """A mono 16-bit PCM WAV file: a sine tone."""
    samples = b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * frequency * i / rate)))
                       for i in range(seconds * rate))
    header = (b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(samples)))
    return header + samples


TONE = tone_wav()
PAGE = ('<!doctype html><title>loading</title>'
        '<script>window.early = []; for (const name of ["emptied", "abort", "error"]) window.addEventListener(name, '
        '(e) => { if (e.target instanceof HTMLMediaElement) early.push(name + " " + e.target.id); }, true);</script>'
        '<audio id="markup" src="media/tone.wav" preload="auto"></audio>'
        '<video id="sources"><source src="media/nothing.webm" type="video/webm">'
        '<source src="media/tone.wav" type="audio/wav"></video>'
        '<script src="harness.js"></script><script src="page.js"></script>')
FILES = dict(fixture_page("media/page.js"), **{
    "app/index.html": PAGE,
    "app/media/tone.wav": TONE,
    "app/media/my tone.wav": TONE,
})


def web_processes_of(pid):
    """The engine's processes started by the program."""
    found = []
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(stat.parent.name))
    return found


def open_files_of(pids):
    names = []
    for pid in pids:
        for fd in pathlib.Path("/proc/%d/fd" % pid).glob("*"):
            try:
                names.append(os.readlink(fd))
            except OSError:
                pass
    return names


def request(address, method="GET", headers=None):
    parts = urllib.parse.urlsplit(address)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=20)
    try:
        path = parts.path + ("?" + parts.query if parts.query else "")
        connection.request(method, path, headers=headers or {})
        response = connection.getresponse()
        return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
    finally:
        connection.close()


class Media(unittest.TestCase):
    served = ""
    answers = {}
    open_files = []

    @classmethod
    def setUpClass(cls):
        cls.app = PackagedApp(INI, FILES)
        (cls.app.exe.parent / "beside.wav").write_bytes(TONE)

        def while_playing(app, process):
            # The engine's open files are looked at all along, the cases and the playing that follows.
            address_file = app.exe.parent / "address.txt"
            engine_files = []
            found = wait_until(lambda: engine_files.extend(open_files_of(web_processes_of(process.pid)))
                               or address_file.exists(), timeout=120, step=0.05)
            engine_files.extend(open_files_of(web_processes_of(process.pid)))
            cls.open_files = engine_files
            if not found:
                return
            # Written through the bridge: UTF-8 with a byte-order mark.
            cls.served = address_file.read_text(encoding="utf-8-sig").strip()
            cls.answers = cls.ask_the_server(cls.served)
            (app.exe.parent / "done").write_text("")

        run = FixtureRun(cls.app, while_playing, timeout=180)
        cls.exit_code, cls.stderr, cls.report = run.exit_code, run.stderr, run.report

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    @staticmethod
    def ask_the_server(served):
        base, _, name = served.rpartition("/")
        without_token = base.rsplit("/", 1)[0]
        asks = {
            "range": (served, {"Range": "bytes=100-199"}),
            "wrongToken": (without_token + "/" + "0" * 64 + "/" + name, {"Range": "bytes=100-199"}),
            "noToken": (without_token + "/" + name, {}),
        }
        return {key: request(address, "GET", headers) for key, (address, headers) in asks.items()}

    def case(self, name):
        self.assertIn(name, self.report.get("cases", {}), "no result for %s; report %s" % (name, self.report))
        return self.report["cases"][name]

    def test_the_page_ran_to_its_end(self):
        self.assertEqual(self.exit_code, 0, self.stderr)
        self.assertNotIn("fixtureError", self.report)

    def test_elements_play_and_seek_whatever_gave_them_their_address(self):
        own = "vlr-app://app/"
        table = [
            ("markup", own + "media/tone.wav", "media/tone.wav", "auto"),
            ("sources", "", None, "auto"),
            ("script", own + "media/tone.wav", "media/tone.wav", "auto"),
            ("constructor", own + "media/my%20tone.wav", "media/my tone.wav", "auto"),
            ("setAttribute", own + "MEDIA/Tone.WAV?v=2", "MEDIA/Tone.WAV?v=2", "none"),
            ("innerHTML", own + "media/tone.wav", "./media/tone.wav", "auto"),
            ("beside", own + "beside.wav", "beside.wav", "auto"),
            ("crossOrigin", own + "media/tone.wav", "media/tone.wav", "auto"),
        ]
        for name, src, attribute, preload in table:
            with self.subTest(name):
                result = self.case(name)
                self.assertIsNone(result.get("error"), result)
                self.assertEqual(result.get("duration"), SECONDS, result)
                self.assertIs(result.get("played"), True, result)
                self.assertEqual(result.get("seek"), "seeked", result)
                self.assertAlmostEqual(result.get("time"), 4.5, delta=0.5, msg=result)
                self.assertEqual((result["src"], result["attribute"], result["preload"]), (src, attribute, preload))
                expected_current = src or own + "media/tone.wav"
                self.assertEqual(result["currentSrc"], expected_current)
                # Loaded once: no failed first attempt the page could see.
                for unwanted in ("error", "emptied", "abort"):
                    self.assertNotIn(unwanted, result["events"], result)

    def test_markup_loads_its_media_once(self):
        # The address markup gave is replaced before the element loads it; the page sees no sign of that.
        self.assertEqual(self.report.get("early"), [])

    def test_a_missing_file_fails_like_any_missing_media(self):
        result = self.case("missing")
        self.assertEqual(result.get("error"), 4, result)
        self.assertEqual(result["src"], "vlr-app://app/media/missing.wav")

    def test_nothing_is_buffered_on_disk(self):
        self.assertTrue(self.served, "the page never named its media address")
        self.assertTrue(self.open_files, "no engine process found")
        self.assertEqual([f for f in self.open_files if "WebKit-Media" in f], [])

    def test_the_server_sends_ranges_to_its_token_only(self):
        self.assertTrue(self.served.startswith("http://127.0.0.1:"), self.served)
        status, headers, body = self.answers["range"]
        self.assertEqual((status, headers.get("content-range"), body), (206, "bytes 100-199/%d" % len(TONE), TONE[100:200]))
        self.assertEqual(headers.get("content-type"), "audio/x-wav")
        # Nothing of the application may reach the engine's disk cache either.
        self.assertEqual(headers.get("cache-control"), "no-store")
        for name in ("wrongToken", "noToken"):
            with self.subTest(name):
                status, headers, body = self.answers[name]
                self.assertEqual((status, body), (404, b""))
                self.assertNotIn("content-range", headers)


if __name__ == "__main__":
    unittest.main(verbosity=2)
