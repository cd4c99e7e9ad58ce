#!/usr/bin/env python3
"""Script-bridge figures next to the engine's floor, a minimal WebKitGTK host whose page awaits the
promise of a message handler registered with a reply (bench_browser --floor): vlr.hello() round
trips per second, awaited one after another and 5,000 started at once, as ratios of the floor's
rates; and the runtime's peak memory above what it held before a call carrying 50 MiB of text
(base64.decodeToFile, files.writeTextFile) and a call answered with 50 MiB of text (shell.command),
next to the minimal host's own rise for receiving such a message or returning such a reply. The
runtime and the minimal host alternate, each pinned to one CPU with the engine processes it
starts. Run under a display: xvfb-run -a python3 bench/bench_bridge.py [build/bin]. Prints
figures, asserts nothing."""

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
CPU = 1

# The page measures the calls itself, then hands over to this script before each large call:
# "<step>-ready" when it is about to make it, "<step>-go" to start, "<step>-done" once answered.
PAGE = """<!doctype html><title>bench</title><script>%s
const CALLS = %d, PAYLOAD = %d;
async function step(name, call) {
  await signal(name + "-ready");
  await waitFor(name + "-go");
  const t = performance.now();
  const result = await call();
  const ms = performance.now() - t;
  await signal(name + "-done");
  return {result, ms};
}
async function run() {
  const report = {};
  let t = performance.now();
  for (let i = 0; i < CALLS; ++i) await vlr.hello();
  report.serial = CALLS / ((performance.now() - t) / 1000);
  t = performance.now();
  await Promise.all(Array.from({length: CALLS}, () => vlr.hello()));
  report.pipelined = CALLS / ((performance.now() - t) / 1000);
  let contents = "QUJD".repeat(PAYLOAD * 1024 * 1024 / 3 + 1);
  report.decode = await step("decode", () => vlr.base64.decodeToFile({filePath: "payload.bin", contents}));
  report.write = await step("write", () => vlr.files.writeTextFile({filePath: "text.txt", contents}));
  contents = null;
  const command = "head -c " + PAYLOAD * 1024 * 1024 + " /dev/zero | tr '\\\\0' a";
  const output = await step("output", () => vlr.shell.command({command}));
  report.output = {ms: output.ms};
  report.outputLength = output.result.length;
  await signal("report.json", JSON.stringify(report));
  await waitFor("done");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>""" % (PAGE_HELPERS, CALLS, PAYLOAD_MIB)

STEPS = ("decode", "write", "output")


def run_ours(work, round_):
    page = PackagedPage(BIN, work, "bridge%d" % round_, PAGE, cpu=CPU)
    rises = {}
    try:
        for name in STEPS:
            rises[name] = page.peak_rise_mib(name + "-ready", name + "-go", name + "-done")
        page.wait_for("report.json")
        page.signal("done")
    finally:
        page.finish()
    report = page.read_json("report.json")
    report["rises"] = rises
    report["payloadSize"] = (page.dir / "payload.bin").stat().st_size
    return report


def floor(*args):
    out = subprocess.run(["taskset", "-c", str(CPU), str(BIN / "bench_browser")] + list(args), capture_output=True,
                         text=True).stdout
    return out


def run_floor():
    match = re.search(r"RESULT \S+ (\S+) (\S+)", floor("--floor"))
    return (float(match.group(1)), float(match.group(2))) if match else (float("nan"), float("nan"))


def run_floor_memory(mode):
    match = re.search(r"MEMORY (\S+)", floor(mode, str(PAYLOAD_MIB)))
    return float(match.group(1)) if match else float("nan")


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="velarin-bench-bridge-"))
    ours, floors, floor_call, floor_reply = [], [], [], []
    try:
        for round_ in range(ROUNDS):
            ours.append(run_ours(work, round_))
            floors.append(run_floor())
            floor_call.append(run_floor_memory("--floor-memory"))
            floor_reply.append(run_floor_memory("--floor-reply-memory"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for label, key, index in [("awaited one after another", "serial", 0),
                              ("x %d at once" % CALLS, "pipelined", 1)]:
        rate = statistics.median(r[key] for r in ours)
        floor_rate = statistics.median(f[index] for f in floors)
        print("vlr.hello() %s: %.0f per second; minimal WebKitGTK host with a reply handler %.0f; ratio %.2f of the "
              "floor" % (label, rate, floor_rate, rate / floor_rate))
    floor_call_rise = statistics.median(floor_call)
    floor_reply_rise = statistics.median(floor_reply)
    for name, label, floor_rise in [("decode", "base64.decodeToFile of %d MiB of text" % PAYLOAD_MIB, floor_call_rise),
                                    ("write", "files.writeTextFile of %d MiB of text" % PAYLOAD_MIB, floor_call_rise),
                                    ("output", "shell.command answering %d MiB of text" % PAYLOAD_MIB,
                                     floor_reply_rise)]:
        rise = statistics.median(r["rises"][name] for r in ours)
        ms = statistics.median(r[name]["ms"] for r in ours)
        print("%s: %.0f ms, runtime peak %.1f MiB above its size before the call; minimal WebKitGTK host %.1f MiB; "
              "runtime - host = %.1f MiB (%.2f times the payload)"
              % (label, ms, rise, floor_rise, rise - floor_rise, (rise - floor_rise) / PAYLOAD_MIB))
    print("decoded file %d bytes, answered %s; command output %d characters"
          % (ours[0]["payloadSize"], ours[0]["decode"]["result"], ours[0]["outputLength"]))


if __name__ == "__main__":
    main()
