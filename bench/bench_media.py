#!/usr/bin/env python3
"""Media figures: an <audio> element of a packaged page seeks in a 100 MiB WAV file from the
archive (served by the runtime's loopback media server), next to the same file served by
Python's static web server (with byte ranges) on 127.0.0.1 to the same page in the same run, the two alternated; the
runtime is pinned to one CPU and the web server to the other. Prints the time from setting the
address to loadedmetadata (the first one from the archive includes decrypting the whole entry),
the time from each currentTime assignment to its seeked event, and the runtime's peak memory
(VmHWM) next to the entry's size. Run under a display:
xvfb-run -a python3 bench/bench_media.py [build/bin]. Prints figures, asserts nothing."""

import functools
import http.server
import json
import os
import re
import pathlib
import statistics
import struct
import subprocess
import sys
import tempfile

from packaged_bench import PAGE_HELPERS, PackagedPage

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] != "--serve" else "build/bin").resolve()
ROUNDS = 3
ENTRY_MIB = int(os.environ.get("VELARIN_BENCH_MEDIA_MIB", "100"))
RATE = 48000
CHANNELS = 2
# Where each round seeks to, as parts of the duration.
SEEKS = [0.9, 0.1, 0.5, 0.75, 0.25, 0.6, 0.4, 0.95, 0.05, 0.55]

PAGE = """<!doctype html><title>bench</title><script>%s
const ROUNDS = %d, SEEKS = %s, WEB = %s;
// An event that never comes counts as a failure after a minute.
const once = (element, names) => new Promise((resolve) => {
  const done = (e) => { for (const n of names) element.removeEventListener(n, done); resolve(e.type); };
  for (const n of names) element.addEventListener(n, done);
  setTimeout(() => done({type: "timeout"}), 60000);
});
async function measure(address) {
  const audio = new Audio();
  audio.muted = true;
  // Both stream with range requests: with "auto" the engine would copy the web server's file to disk.
  audio.preload = "metadata";
  let t = performance.now();
  audio.src = address;
  const loaded = await once(audio, ["loadedmetadata", "error"]);
  if (loaded !== "loadedmetadata") return {failed: loaded};
  const result = {load: performance.now() - t, seeks: []};
  for (const part of SEEKS) {
    t = performance.now();
    audio.currentTime = part * audio.duration;
    const type = await once(audio, ["seeked", "error"]);
    result.seeks.push(type === "seeked" ? performance.now() - t : null);
  }
  audio.removeAttribute("src");
  audio.load();
  return result;
}
async function run() {
  await signal("ready");
  await waitFor("go");
  const report = {archive: [], web: []};
  for (let round = 0; round < ROUNDS; ++round) {
    report.archive.push(await measure("media/big.wav"));
    report.web.push(await measure(WEB));
    await signal("progress.json", JSON.stringify(report));
  }
  await signal("report.json", JSON.stringify(report));
  await waitFor("done");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>"""


def big_wav(mib):
    """A WAV file of about `mib` MiB: one second of a stereo tone, repeated."""
    second = b"".join(struct.pack("<hh", (i * 37) % 20000 - 10000, (i * 53) % 20000 - 10000) for i in range(RATE))
    data = second * (mib * 1048576 // len(second))
    header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 1, CHANNELS, RATE, RATE * CHANNELS * 2, CHANNELS * 2, 16)
              + b"data" + struct.pack("<I", len(data)))
    return header + data


class StaticServer:
    """Python's static web server on 127.0.0.1, pinned to CPU 0, answering single byte ranges
    (python3 -m http.server of this Python has none, and a player cannot seek far without them)."""

    def __init__(self, folder):
        self.process = subprocess.Popen(["taskset", "-c", "0", sys.executable, __file__, "--serve", str(folder)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.origin = "http://127.0.0.1:%s" % self.process.stdout.readline().strip()

    def close(self):
        self.process.kill()
        self.process.wait()


def serve(folder):
    class RangeHandler(http.server.SimpleHTTPRequestHandler):
        def send_head(self):
            match = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
            if not match:
                return super().send_head()
            path = self.translate_path(self.path)
            size = os.path.getsize(path)
            first = int(match.group(1))
            last = min(int(match.group(2)) if match.group(2) else size - 1, size - 1)
            if first >= size:
                self.send_error(416)
                return None
            body = open(path, "rb")
            body.seek(first)
            self.send_response(206)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
            self.send_header("Content-Length", str(last - first + 1))
            self.send_header("Accept-Ranges", "bytes")
            self.end_headers()
            self.remaining = last - first + 1
            return body

        def copyfile(self, source, outputfile):
            remaining = getattr(self, "remaining", None)
            if remaining is None:
                return super().copyfile(source, outputfile)
            while remaining > 0:
                chunk = source.read(min(remaining, 1 << 16))
                if not chunk:
                    break
                outputfile.write(chunk)
                remaining -= len(chunk)

        def log_message(self, *args):
            pass

    handler = functools.partial(RangeHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        print(server.server_address[1], flush=True)
        server.serve_forever()


def seek_times(results):
    return [ms for result in results for ms in result.get("seeks", []) if ms is not None]


def failed_seeks(results):
    return sum(1 for result in results for ms in result.get("seeks", [None] * len(SEEKS)) if ms is None)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        wav = big_wav(ENTRY_MIB)
        served = work / "served"
        served.mkdir()
        (served / "big.wav").write_bytes(wav)
        server = StaticServer(served)
        try:
            page_html = PAGE % (PAGE_HELPERS, ROUNDS, json.dumps(SEEKS), json.dumps(server.origin + "/big.wav"))
            page = PackagedPage(BIN, work, "media", page_html, files={"media/big.wav": wav}, cpu=1)
            try:
                page.wait_for("ready")
                before = page.reset_peak()
                page.signal("go")
                page.wait_for("report.json", timeout=900)
                peak = page.peak_kib()
                page.signal("done")
            finally:
                page.finish()
            report = page.read_json("report.json")
        finally:
            server.close()

    entry_mib = len(wav) / 1048576
    ours, web = report["archive"], report["web"]
    ours_seeks, web_seeks = seek_times(ours), seek_times(web)
    print("entry of %.1f MiB: %d rounds of %d seeks each from the archive and from the web server"
          % (entry_mib, ROUNDS, len(SEEKS)))
    for label, results in (("archive", ours), ("web server", web)):
        loads = ["%.0f" % r["load"] if "load" in r else r.get("failed", "?") for r in results]
        print("  %s: loadedmetadata after %s ms (round by round); %d seeks failed"
              % (label, ", ".join(loads), failed_seeks(results)))
    if ours_seeks and web_seeks:
        o, w = statistics.median(ours_seeks), statistics.median(web_seeks)
        print("  seek to seeked, median: archive %.1f ms, web server %.1f ms, ratio %.2f" % (o, w, o / w))
    print("runtime memory: %.1f MiB when the page began, peak %.1f MiB while it played and sought: "
          "%.2f times the entry above the start" % (before / 1024, peak / 1024, (peak - before) / 1024 / entry_mib))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--serve"]:
        serve(sys.argv[2])
    else:
        main()
