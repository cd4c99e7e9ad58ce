#!/usr/bin/env python3
"""Script-bridge figures: vlr.hello() round trips per second, awaited one after another and
5,000 started at once, next to a minimal WebKitGTK host answering raw web messages the same two
ways; and base64.decodeToFile of a 50 MiB payload: its time and the runtime's peak memory above
what it held before the call, next to the minimal host's peak for receiving the same message and
taking its text (WebKitGTK's own share). Run under a display:
xvfb-run -a python3 bench/bench_bridge.py [build/bin]. Prints figures, asserts nothing."""

import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from packaged_bench import PAGE_HELPERS, PackagedPage

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bin").resolve()
ROUNDS = 5
CALLS = 5000
PAYLOAD_MIB = 50

# The page measures the calls itself, then hands over to this script: "ready" when the payload
# text is built, "go" to start the decode, "done" to close.
PAGE = """<!doctype html><title>bench</title><script>%s
const CALLS = %d, PAYLOAD = %d;
async function run() {
  const report = {};
  let t = performance.now();
  for (let i = 0; i < CALLS; ++i) await vlr.hello();
  report.serial = CALLS / ((performance.now() - t) / 1000);
  t = performance.now();
  await Promise.all(Array.from({length: CALLS}, () => vlr.hello()));
  report.pipelined = CALLS / ((performance.now() - t) / 1000);
  let contents = "QUJD".repeat(PAYLOAD * 1024 * 1024 / 3 + 1);
  await signal("ready");
  await waitFor("go");
  t = performance.now();
  report.decodeOk = await vlr.base64.decodeToFile({filePath: "payload.bin", contents});
  report.decodeMs = performance.now() - t;
  contents = null;
  await signal("report.json", JSON.stringify(report));
  await waitFor("done");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>""" % (PAGE_HELPERS, CALLS, PAYLOAD_MIB)


def run_ours(work, round_):
    page = PackagedPage(BIN, work, "bridge%d" % round_, PAGE)
    try:
        page.wait_for("ready")
        before = page.reset_peak()
        page.signal("go")
        page.wait_for("report.json")
        peak = page.peak_kib()
        page.signal("done")
    finally:
        page.finish()
    report = page.read_json("report.json")
    report["peakAboveBeforeMiB"] = (peak - before) / 1024
    report["payloadSize"] = (page.dir / "payload.bin").stat().st_size
    return report


def run_floor(mode):
    out = subprocess.run([str(BIN / "bench_browser"), "--floor-rate", mode], capture_output=True, text=True)
    match = re.search(r"RESULT \S+ (\S+)", out.stdout)
    return float(match.group(1)) if match else float("nan")


def run_floor_memory():
    out = subprocess.run([str(BIN / "bench_browser"), "--floor-memory", str(PAYLOAD_MIB)], capture_output=True,
                         text=True)
    match = re.search(r"MEMORY (\S+)", out.stdout)
    return float(match.group(1)) if match else float("nan")


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="velarin-bench-bridge-"))
    try:
        ours = [run_ours(work, r) for r in range(ROUNDS)]
        floor_serial = statistics.median(run_floor("serial") for _ in range(ROUNDS))
        floor_pipelined = statistics.median(run_floor("pipelined") for _ in range(ROUNDS))
        floor_memory = statistics.median(run_floor_memory() for _ in range(ROUNDS))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    serial = statistics.median(r["serial"] for r in ours)
    pipelined = statistics.median(r["pipelined"] for r in ours)
    decode_ms = statistics.median(r["decodeMs"] for r in ours)
    peak = statistics.median(r["peakAboveBeforeMiB"] for r in ours)
    print("vlr.hello() awaited one after another: %.0f per second (minimal WebKitGTK host %.0f, ratio %.2f)"
          % (serial, floor_serial, floor_serial / serial))
    print("vlr.hello() x %d at once: %.0f per second (minimal WebKitGTK host %.0f, ratio %.2f)"
          % (CALLS, pipelined, floor_pipelined, floor_pipelined / pipelined))
    print("base64.decodeToFile of %d MiB: %.0f ms, runtime peak %.1f MiB above its size before the call"
          " (%.2f times the payload; the minimal WebKitGTK host only receiving the message: %.1f MiB, %.2f times);"
          " file %d bytes, answered %s"
          % (PAYLOAD_MIB, decode_ms, peak, peak / PAYLOAD_MIB, floor_memory, floor_memory / PAYLOAD_MIB,
             ours[0]["payloadSize"], ours[0]["decodeOk"]))


if __name__ == "__main__":
    main()
