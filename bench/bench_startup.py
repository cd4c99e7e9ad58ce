#!/usr/bin/env python3
"""Start-up figures of a packaged application, each next to a minimal WebKitGTK viewer showing
the same page from disk (and, for the 500 assets, served by python3 -m http.server): process start to the start page's load event (the demo application,
and a page with 500 small assets), and the runtime's peak memory with a 100 MiB archive.
Both programs report the load event by their window title, read with xdotool. Run under a
display: xvfb-run -a python3 bench/bench_startup.py [build/bin]. Prints figures, asserts nothing."""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bin").resolve()
SOURCE = pathlib.Path(__file__).resolve().parents[1]
LOADED = "velarin-bench-loaded"
ROUNDS = 5

# Sets the title once the load event has fired; DynamicAppTitle makes it the window's title.
LOAD_REPORTER = "<script>window.addEventListener('load', () => { document.title = '%s'; });</script>" % LOADED


def window_with_title(title):
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], capture_output=True, text=True)
    return found.stdout.split()[0] if found.stdout.split() else None


def time_until_loaded(command, env):
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.perf_counter() - start < 60:
            if window_with_title(LOADED):
                return (time.perf_counter() - start) * 1000, process
            time.sleep(0.002)
        return float("nan"), process
    except Exception:
        process.kill()
        raise


def stop(process):
    process.kill()
    process.wait()


def make_project(root, files, ini_extra=""):
    root.mkdir(parents=True)
    (root / "vlr.ini").write_text("[App]\nID=com.example.bench-%s\nName=Bench\nDirName=app\nDynamicAppTitle=1\n%s"
                                  % (root.name, ini_extra))
    for name, data in files.items():
        path = root / "app" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data if isinstance(data, bytes) else data.encode())
    return root


def packaged(project, work):
    exe = work / (project.name + ".bin")
    subprocess.run([str(BIN / "velarin-pack"), "-o", str(exe), str(project)], check=True, capture_output=True)
    return exe


class StaticServer:
    """python3 -m http.server on 127.0.0.1 serving a folder, on the other CPU than the viewers."""

    def __init__(self, folder):
        self.process = subprocess.Popen(["taskset", "-c", "0", sys.executable, "-m", "http.server", "--bind",
                                         "127.0.0.1", "0"], cwd=folder, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...) ..."
        self.origin = "http://127.0.0.1:%s" % line.split(" port ")[1].split()[0]

    def close(self):
        stop(self.process)


def compare(label, project, work, over_http=False):
    """Alternates the runtime and the minimal viewer (and, with over_http, the viewer on a static
    web server), each pinned to one CPU."""
    exe = packaged(project, work)
    server = StaticServer(project / "app") if over_http else None
    pin = ["taskset", "-c", "1"]
    first, ours, floor, http = [], [], [], []
    try:
        for round_ in range(ROUNDS):
            home = work / ("home-%s-%d" % (project.name, round_))
            env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_RUNTIME_DIR=str(home),
                       XDG_CACHE_HOME=str(home / "cache"))
            home.mkdir()
            # The first start of an application extracts the engine module into its cache folder.
            ms, process = time_until_loaded(pin + [str(exe)], env)
            stop(process)
            first.append(ms)
            ms, process = time_until_loaded(pin + [str(exe)], env)
            stop(process)
            ours.append(ms)
            viewer = pin + [str(BIN / "bench_browser"), "--view"]
            ms, process = time_until_loaded(viewer + [(project / "app" / "index.html").as_uri()], env)
            stop(process)
            floor.append(ms)
            if server:
                ms, process = time_until_loaded(viewer + [server.origin + "/index.html"], env)
                stop(process)
                http.append(ms)
            shutil.rmtree(home, ignore_errors=True)
    finally:
        if server:
            server.close()
    o, f, s = statistics.median(ours), statistics.median(floor), statistics.median(first)
    print("%s: %.0f ms from process start to the load event (minimal WebKitGTK viewer from disk %.0f ms, ratio %.2f); "
          "%.0f ms at the first start, which extracts the engine module" % (label, o, f, o / f, s))
    if server:
        h = statistics.median(http)
        print("%s: minimal WebKitGTK viewer on python3 -m http.server %.0f ms; runtime / that %.2f"
              % (label, h, o / h))


def peak_of(exe, home):
    home.mkdir()
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_RUNTIME_DIR=str(home),
               XDG_CACHE_HOME=str(home / "cache"))
    _, process = time_until_loaded([str(exe)], env)
    status = pathlib.Path("/proc/%d/status" % process.pid).read_text()
    stop(process)
    fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
    return int(fields["VmHWM"].split()[0]) / 1024


def peak_memory(work):
    chunk = os.urandom(1 << 20)
    small = {"index.html": "<!doctype html><title>x</title>" + LOAD_REPORTER}
    big = dict(small)
    big.update({"blob%03d.bin" % i: chunk for i in range(100)})
    runtime_size = (BIN / "velarin-runtime").stat().st_size
    figures = []
    for name, files in [("small", small), ("big", big)]:
        exe = packaged(make_project(work / name, files), work)
        figures.append(((exe.stat().st_size - runtime_size) / 1048576, peak_of(exe, work / ("home-" + name))))
    (small_mib, small_peak), (big_mib, big_peak) = figures
    print("runtime peak memory: %.1f MiB with a %.1f MiB archive, %.1f MiB with a %.1f MiB archive: "
          "%.2f MiB of memory per MiB of archive" % (small_peak, small_mib, big_peak, big_mib,
                                                     (big_peak - small_peak) / (big_mib - small_mib)))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        demo = work / "demo"
        shutil.copytree(SOURCE / "examples" / "demo", demo)
        index = demo / "app" / "index.html"
        index.write_text(index.read_text().replace("</body>", LOAD_REPORTER + "</body>"))
        compare("demo application", demo, work)

        assets = {"index.html": "<!doctype html><title>assets</title>" +
                  "".join('<img src="img/i%03d.svg" width="8" height="8">' % i for i in range(500)) + LOAD_REPORTER}
        assets.update({"img/i%03d.svg" % i: '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
                       '<rect width="8" height="8" fill="#%06x"/></svg>' % (i * 33211) for i in range(500)})
        compare("page with 500 small assets", make_project(work / "assets", assets), work, over_http=True)
        peak_memory(work)


if __name__ == "__main__":
    main()
