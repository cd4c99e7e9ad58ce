"""Shared by the benchmarks that run a packaged page: packaging, starting, and a hand-over
through files beside the executable, so that this script can read the runtime's memory at
the right moments while the page measures its own times."""

import json
import os
import pathlib
import re
import subprocess
import time

# Loaded by the bench pages: waitFor(name) polls for a file this script writes beside the
# executable; signal(name) writes one for this script.
PAGE_HELPERS = """
const waitFor = async (name) => {
  while (!(await vlr.files.fileExists({filePath: name}))) await new Promise((r) => setTimeout(r, 20));
};
const signal = (name, contents = "") => vlr.files.writeTextFile({filePath: name, contents});
"""


def status_kib(pid, field):
    text = pathlib.Path("/proc/%d/status" % pid).read_text()
    return int(re.search(r"^%s:\s+(\d+) kB" % field, text, re.M).group(1))


class PackagedPage:
    """`files` maps further names in the application folder to their bytes; `cpu` pins the runtime
    (and the engine processes it starts) to that CPU."""

    def __init__(self, bin_dir, work, name, page_html, files=None, cpu=None):
        project = work / ("project-" + name)
        (project / "app").mkdir(parents=True)
        (project / "vlr.ini").write_text("[App]\nID=com.example.bench-%s\nName=Bench\nDirName=app\n" % name)
        (project / "app" / "index.html").write_text(page_html)
        for file_name, data in (files or {}).items():
            path = project / "app" / file_name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        self.dir = work / ("dist-" + name)
        self.dir.mkdir()
        exe = self.dir / "app"
        subprocess.run([str(bin_dir / "velarin-pack"), "-o", str(exe), str(project)], check=True,
                       capture_output=True)
        env = {"HOME": str(work / "home"), "PATH": "/usr/bin:/bin", "NO_AT_BRIDGE": "1"}
        env.update({k: v for k, v in os.environ.items() if k in ("DISPLAY", "XAUTHORITY")})
        pin = [] if cpu is None else ["taskset", "-c", str(cpu)]
        self.process = subprocess.Popen(pin + [str(exe)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for(self, name, timeout=300):
        path = self.dir / name
        deadline = time.time() + timeout
        while not path.exists():
            if self.process.poll() is not None or time.time() > deadline:
                raise RuntimeError("the bench page stopped before %s" % name)
            time.sleep(0.01)

    def signal(self, name):
        (self.dir / name).write_text("")

    def reset_peak(self):
        """Makes the peak the present size; returns that size in KiB."""
        before = status_kib(self.process.pid, "VmRSS")
        pathlib.Path("/proc/%d/clear_refs" % self.process.pid).write_text("5")
        return before

    def peak_kib(self):
        return status_kib(self.process.pid, "VmHWM")

    def peak_rise_mib(self, ready, go, done):
        """Waits for the page's `ready`, then measures the program's peak memory above its size at
        that moment from `go` to the page's `done`, in MiB."""
        self.wait_for(ready)
        before = self.reset_peak()
        self.signal(go)
        self.wait_for(done)
        return (self.peak_kib() - before) / 1024

    def read_json(self, name):
        # The page writes UTF-8 with a byte-order mark.
        return json.loads((self.dir / name).read_bytes()[3:])

    def finish(self):
        try:
            self.process.wait(timeout=60)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
