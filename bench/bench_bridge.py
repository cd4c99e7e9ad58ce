#!/usr/bin/env python3
"""Script-bridge figures: vlr.hello() round trips per second, awaited one after another and
5,000 started at once, next to a minimal WebKitGTK host answering raw web messages the same two
ways; and base64.decodeToFile of a 50 MiB payload: its time and the runtime's peak memory above
what it held before the call, next to the minimal host's peak for receiving the same message and
taking its text (WebKitGTK's own share). Run under a display:
xvfb-run -a python3 bench/bench_bridge.py [build/bin]. Prints figures, asserts nothing."""

import json
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bin").resolve()
ROUNDS = 5
CALLS = 5000
PAYLOAD_MIB = 50

# The page measures the calls itself, then hands over to this script through files beside the
# executable: "ready" when the payload text is built, "go" to start the decode, "done" to close.
PAGE = """<!doctype html><title>bench</title><script>
const CALLS = %d, PAYLOAD = %d;
const waitFor = async (name) => { while (!(await vlr.files.fileExists({filePath: name}))) await new Promise(r => setTimeout(r, 20)); };
async function run() {
  const report = {};
  let t = performance.now();
  for (let i = 0; i < CALLS; ++i) await vlr.hello();
  report.serial = CALLS / ((performance.now() - t) / 1000);
  t = performance.now();
  await Promise.all(Array.from({length: CALLS}, () => vlr.hello()));
  report.pipelined = CALLS / ((performance.now() - t) / 1000);
  let contents = "QUJD".repeat(PAYLOAD * 1024 * 1024 / 3 + 1);
  await vlr.files.writeTextFile({filePath: "ready"});
  await waitFor("go");
  t = performance.now();
  report.decodeOk = await vlr.base64.decodeToFile({filePath: "payload.bin", contents});
  report.decodeMs = performance.now() - t;
  contents = null;
  await vlr.files.writeTextFile({filePath: "report.json", contents: JSON.stringify(report)});
  await waitFor("done");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>""" % (CALLS, PAYLOAD_MIB)


def status_kib(pid, field):
    text = pathlib.Path("/proc/%d/status" % pid).read_text()
    return int(re.search(r"^%s:\s+(\d+) kB" % field, text, re.M).group(1))


def wait_for(path, process, timeout=300):
    deadline = time.time() + timeout
    while not path.exists():
        if process.poll() is not None or time.time() > deadline:
            raise RuntimeError("the bench page stopped before %s" % path.name)
        time.sleep(0.01)


def run_ours(work, round_):
    project = work / ("project%d" % round_)
    (project / "app").mkdir(parents=True)
    (project / "vlr.ini").write_text("[App]\nID=com.example.bench-bridge-%d\nName=Bench\nDirName=app\n" % round_)
    (project / "app" / "index.html").write_text(PAGE)
    exe_dir = work / ("dist%d" % round_)
    exe_dir.mkdir()
    exe = exe_dir / "app"
    subprocess.run([str(BIN / "velarin-pack"), "-o", str(exe), str(project)], check=True, capture_output=True)
    env = {"HOME": str(work / "home"), "PATH": "/usr/bin:/bin", "NO_AT_BRIDGE": "1"}
    env.update({k: v for k, v in __import__("os").environ.items() if k in ("DISPLAY", "XAUTHORITY")})
    process = subprocess.Popen([str(exe)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(exe_dir / "ready", process)
        before = status_kib(process.pid, "VmRSS")
        # Resets the peak to the present size, so the peak read later is the decode's own.
        pathlib.Path("/proc/%d/clear_refs" % process.pid).write_text("5")
        (exe_dir / "go").write_text("")
        wait_for(exe_dir / "report.json", process)
        peak = status_kib(process.pid, "VmHWM")
        (exe_dir / "done").write_text("")
        process.wait(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    report = json.loads((exe_dir / "report.json").read_bytes()[3:])
    report["peakAboveBeforeMiB"] = (peak - before) / 1024
    report["payloadSize"] = (exe_dir / "payload.bin").stat().st_size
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
