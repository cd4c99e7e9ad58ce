#!/usr/bin/env python3
"""Theme figures through the bridge: the first themes.getThemes (which discovers the embedded
styles), a themes.setTheme switch with the window open (first and second activation of a style),
and the runtime's memory before and after discovery. Run under a display:
xvfb-run -a python3 bench/bench_themes.py [build/bin]. Prints figures, asserts nothing."""

import pathlib
import shutil
import statistics
import sys
import tempfile

from packaged_bench import PAGE_HELPERS, PackagedPage, status_kib

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bin").resolve()
ROUNDS = 5

PAGE = """<!doctype html><title>bench</title><script>%s
async function run() {
  const report = {};
  await signal("ready");
  await waitFor("go");
  let t = performance.now();
  const names = await vlr.themes.getThemes();
  report.discoveryMs = performance.now() - t;
  report.names = names.length;
  await signal("discovered");
  await waitFor("measured");
  t = performance.now();
  await vlr.themes.setTheme({name: "Windows10 Dark"});
  report.firstSwitchMs = performance.now() - t;
  await vlr.themes.setTheme({name: "Windows"});
  t = performance.now();
  await vlr.themes.setTheme({name: "Windows10 Dark"});
  report.secondSwitchMs = performance.now() - t;
  await signal("report.json", JSON.stringify(report));
  await waitFor("close");
  vlr.app.close();
}
window.addEventListener("load", run);
</script>""" % PAGE_HELPERS


def run_once(work, round_):
    page = PackagedPage(BIN, work, "themes%d" % round_, PAGE)
    try:
        page.wait_for("ready")
        before = status_kib(page.process.pid, "VmRSS")
        page.signal("go")
        page.wait_for("discovered")
        after = status_kib(page.process.pid, "VmRSS")
        page.signal("measured")
        page.wait_for("report.json")
        page.signal("close")
    finally:
        page.finish()
    report = page.read_json("report.json")
    report["discoveryKiB"] = after - before
    return report


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="velarin-bench-themes-"))
    try:
        runs = [run_once(work, r) for r in range(ROUNDS)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    median = lambda key: statistics.median(r[key] for r in runs)
    print("first themes.getThemes (discovery of the styles): %.1f ms, %d names; resident memory %+.0f KiB across it"
          % (median("discoveryMs"), runs[0]["names"], median("discoveryKiB")))
    print("themes.setTheme with the window open: %.1f ms the first time a style is activated, %.1f ms later"
          % (median("firstSwitchMs"), median("secondSwitchMs")))


if __name__ == "__main__":
    main()
