#!/usr/bin/env python3
"""Shell and registry figures through the bridge: registry write-then-read round trips per
second next to vlr.hello() round trips in the same run, and shell.command with 1, 5 and 10 MiB
of output: time and the runtime's peak memory above its size before the call (growth should
be linear in the output). Run under a display:
xvfb-run -a python3 bench/bench_services.py [build/bin]. Prints figures, asserts nothing."""

import pathlib
import shutil
import statistics
import sys
import tempfile

from packaged_bench import PAGE_HELPERS, PackagedPage

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bin").resolve()
ROUNDS = 3
CALLS = 2000
OUTPUT_MIB = [1, 5, 10]

PAGE = """<!doctype html><title>bench</title><script>%s
const CALLS = %d, SIZES = %s;
async function run() {
  const report = {outputs: []};
  let t = performance.now();
  for (let i = 0; i < CALLS; ++i) await vlr.hello();
  report.hello = CALLS / ((performance.now() - t) / 1000);
  const key = "Software\\\\Velarin Bench\\\\Round trips";
  t = performance.now();
  for (let i = 0; i < CALLS; ++i) {
    await vlr.registry.writeValue({key, name: "value", value: String(i)});
    await vlr.registry.readValue({key, name: "value"});
  }
  report.registry = CALLS / ((performance.now() - t) / 1000);
  await vlr.registry.deleteKey({key: "Software\\\\Velarin Bench"});
  for (const mib of SIZES) {
    await signal("ready-" + mib);
    await waitFor("go-" + mib);
    t = performance.now();
    const output = await vlr.shell.command({command: "head -c " + mib * 1024 * 1024 + " /dev/zero | tr '\\\\0' x"});
    report.outputs.push({mib, ms: performance.now() - t, length: output.length});
    await signal("done-" + mib);
  }
  await signal("report.json", JSON.stringify(report));
  await waitFor("close");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>""" % (PAGE_HELPERS, CALLS, OUTPUT_MIB)


def run_once(work, round_):
    page = PackagedPage(BIN, work, "services%d" % round_, PAGE)
    peaks = {}
    try:
        for mib in OUTPUT_MIB:
            peaks[mib] = page.peak_rise_mib("ready-%d" % mib, "go-%d" % mib, "done-%d" % mib)
        page.wait_for("report.json")
        page.signal("close")
    finally:
        page.finish()
    report = page.read_json("report.json")
    report["peaks"] = peaks
    return report


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="velarin-bench-services-"))
    try:
        runs = [run_once(work, r) for r in range(ROUNDS)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    hello = statistics.median(r["hello"] for r in runs)
    registry = statistics.median(r["registry"] for r in runs)
    print("registry write-then-read: %.0f pairs per second, %.0f calls per second (vlr.hello() %.0f calls per"
          " second; calls ratio %.2f, pairs ratio %.2f)" % (registry, 2 * registry, hello, 2 * registry / hello,
                                                          registry / hello))
    for index, mib in enumerate(OUTPUT_MIB):
        ms = statistics.median(r["outputs"][index]["ms"] for r in runs)
        peak = statistics.median(r["peaks"][mib] for r in runs)
        length = runs[0]["outputs"][index]["length"]
        print("shell.command with %2d MiB of output: %6.0f ms (%.0f ms per MiB), runtime peak %6.1f MiB above"
              " its size before (%.1f per MiB of output); %d characters answered"
              % (mib, ms, ms / mib, peak, peak / mib, length))


if __name__ == "__main__":
    main()
