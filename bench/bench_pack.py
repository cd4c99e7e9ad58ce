#!/usr/bin/env python3
"""What packaging costs and gives, stored (the default) and with --compress: executable size,
packaging time and time from process start to the start page's load event (second start; the
first extracts the engine module), for the demo application and a generated application of
20 MiB of text assets, of which the start page loads 2 MiB. The runtime and velarin-pack run
pinned to one CPU. Run under a display: xvfb-run -a python3 bench/bench_pack.py [build/bin].
Prints figures, asserts nothing."""

import os
import pathlib
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_startup import BIN, LOAD_REPORTER, SOURCE, make_project, stop, time_until_loaded

ROUNDS = 5
PIN = ["taskset", "-c", "1"]


def text_assets(total_bytes, count, seed=7):
    """Script files of words drawn from a small vocabulary, as compressible as real sources."""
    rng = random.Random(seed)
    words = ["function", "return", "const", "let", "value", "index", "element", "window", "document", "length",
             "push", "map", "filter", "=>", "{", "}", "(", ")", ";", "if", "else", "for", "await", "async"]
    words += ["name%d" % i for i in range(400)]
    size = total_bytes // count
    files = {}
    for i in range(count):
        body = " ".join(rng.choice(words) for _ in range(size // 5))
        files["js/asset%03d.js" % i] = ("/* %s */\nwindow.loaded%d = true;\n" % (body[:size], i)).encode()
    return files


def pack(project, exe, options):
    start = time.perf_counter()
    subprocess.run(PIN + [str(BIN / "velarin-pack"), *options, "-o", str(exe), str(project)], check=True,
                   capture_output=True)
    return (time.perf_counter() - start) * 1000


def measure(project, work, options):
    label = "compressed" if options else "stored"
    exe = work / ("%s-%s.bin" % (project.name, label))
    pack_ms = statistics.median(pack(project, exe, options) for _ in range(3))
    home = work / ("home-%s-%s" % (project.name, label))
    home.mkdir()
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_RUNTIME_DIR=str(home),
               XDG_CACHE_HOME=str(home / "cache"))
    _, process = time_until_loaded(PIN + [str(exe)], env)  # extracts the engine module
    stop(process)
    loads = []
    for _ in range(ROUNDS):
        ms, process = time_until_loaded(PIN + [str(exe)], env)
        stop(process)
        loads.append(ms)
    shutil.rmtree(home, ignore_errors=True)
    return exe.stat().st_size, pack_ms, statistics.median(loads)


def report(name, project, work):
    stored = measure(project, work, [])
    compressed = measure(project, work, ["--compress"])
    mib = 1024 * 1024
    print("%s, stored: %.2f MiB, packed in %.0f ms, %.0f ms to the load event" %
          (name, stored[0] / mib, stored[1], stored[2]))
    print("%s, --compress: %.2f MiB, packed in %.0f ms, %.0f ms to the load event" %
          (name, compressed[0] / mib, compressed[1], compressed[2]))
    print("%s, --compress / stored: size %.2f, packaging time %.2f, time to the load event %.2f" %
          (name, compressed[0] / stored[0], compressed[1] / stored[1], compressed[2] / stored[2]))


def main():
    runtime = BIN / "velarin-runtime"
    engine = BIN / "libvelarin-engine.so"
    print("runtime %.2f MiB, engine module %.2f MiB, as packaged" %
          (runtime.stat().st_size / 1048576, engine.stat().st_size / 1048576))
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        demo = work / "demo"
        shutil.copytree(SOURCE / "examples" / "demo", demo)  # its title follows the page's
        index = demo / "app" / "index.html"
        index.write_text(index.read_text().replace("</body>", LOAD_REPORTER + "</body>"))
        report("demo application", demo, work)

        assets = text_assets(20 * 1024 * 1024, 200)
        loaded = sorted(assets)[:20]
        assets["index.html"] = ("<!doctype html><title>assets</title>" +
                                "".join('<script src="%s"></script>' % name for name in loaded) + LOAD_REPORTER)
        report("20 MiB of text assets", make_project(work / "text", assets), work)


if __name__ == "__main__":
    main()
