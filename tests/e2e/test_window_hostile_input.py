"""Packages whose archive or settings claim sizes beyond reason: the runtime ends its start as for
unreadable settings, or shows the application, and in either case stays within normal memory."""

import ctypes
import io
import os
import pathlib
import struct
import subprocess
import time
import unittest
import zipfile

from velarin_e2e import RUNTIME
from window_e2e import PackagedApp, wait_for_window, wait_until, windows_named

INI = "[App]\nID=com.example.hostile\nName=Hostile Fixture\nDirName=app\n"
FILES = {"app/index.html": "<!doctype html><title>hostile</title><p>page"}
# A runtime that reads its settings needs some tens of MiB; one that believed a claim of
# gigabytes would need them.
MEMORY_LIMIT_KIB = 400 * 1024
ZIP64_MARKER = 0xFFFFFFFF


def central_record(data, name):
    """Offset of the central-directory record of `name` in an executable whose archive carries
    no comment."""
    end = len(data) - 22
    at = end - struct.unpack_from("<I", data, end + 12)[0]
    while True:
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        if data[at + 46:at + 46 + name_length] == name.encode():
            return at
        at += 46 + name_length + extra_length + comment_length


def with_recorded_sizes(exe_bytes, name, size, compressed_size=None):
    """The executable with other sizes recorded for the archive entry `name` in the central
    directory (the compressed size kept when None), in a ZIP64 extra field when a size needs
    more than 32 bits, as a hand-made archive may claim anything."""
    data = bytearray(exe_bytes)
    at = central_record(data, name)
    if compressed_size is None:
        compressed_size = struct.unpack_from("<I", data, at + 20)[0]
    if size < ZIP64_MARKER and compressed_size < ZIP64_MARKER:
        struct.pack_into("<II", data, at + 20, compressed_size, size)
        return bytes(data)
    struct.pack_into("<II", data, at + 20, ZIP64_MARKER, ZIP64_MARKER)
    extra = struct.pack("<HHQQ", 0x0001, 16, size, compressed_size)  # ZIP64: size, then compressed size
    name_length, extra_length = struct.unpack_from("<HH", data, at + 28)
    data[at + 46 + name_length + extra_length:at + 46 + name_length + extra_length] = extra
    struct.pack_into("<H", data, at + 30, extra_length + len(extra))
    end = len(data) - 22
    struct.pack_into("<I", data, end + 12, struct.unpack_from("<I", data, end + 12)[0] + len(extra))
    return bytes(data)


def packed_app(app):
    """The executable as velarin-pack wrote it: encrypted stored entries."""
    return app.exe.read_bytes()


def deflated_app(app):
    """The runtime with an unencrypted archive of Deflate entries appended."""
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", compression=zipfile.ZIP_DEFLATED) as zip_file:
        for name, content in {"vlr.ini": INI, **FILES}.items():
            zip_file.writestr(name, content)
    return RUNTIME.read_bytes() + archive.getvalue()


def geometry(window):
    found = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in found.stdout.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


class _SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
                ("height_inc", ctypes.c_int), ("aspect", ctypes.c_int * 4), ("base_width", ctypes.c_int),
                ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int)]


def size_limits(window):
    """The smallest and largest size the window asks the window manager for (WM_NORMAL_HINTS),
    as {"min": (w, h), "max": (w, h)} with only the limits it sets."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_SizeHints),
                                      ctypes.POINTER(ctypes.c_long)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no display")
    try:
        hints, supplied = _SizeHints(), ctypes.c_long()
        if not x11.XGetWMNormalHints(display, int(window), ctypes.byref(hints), ctypes.byref(supplied)):
            return {}
        limits = {}
        if hints.flags & (1 << 4):  # PMinSize
            limits["min"] = (hints.min_width, hints.min_height)
        if hints.flags & (1 << 5):  # PMaxSize
            limits["max"] = (hints.max_width, hints.max_height)
        return limits
    finally:
        x11.XCloseDisplay(display)


def run_measured(app, timeout=30):
    """Runs the program to its end: (exit code, standard error, peak resident KiB)."""
    process = app.start()
    deadline = time.time() + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.time() > deadline:
            process.kill()
            raise AssertionError("%s did not end within %d s" % (app.exe, timeout))
        time.sleep(0.05)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, process.stderr.read().decode("utf-8", "replace"), usage.ru_maxrss


def process_tree(pid):
    """The process and all its descendants, as far as they still run."""
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        for task in pathlib.Path("/proc/%d/task" % current).glob("*/children"):
            try:
                pending.extend(int(child) for child in task.read_text().split())
            except OSError:
                pass
    return tree


def peak_resident_kib(pid):
    """The highest peak resident size among the process and its descendants (VmHWM)."""
    peak = 0
    for member in process_tree(pid):
        try:
            status = pathlib.Path("/proc/%d/status" % member).read_text()
        except OSError:
            continue
        for line in status.splitlines():
            if line.startswith("VmHWM:"):
                peak = max(peak, int(line.split()[1]))
    return peak


class HostileInput(unittest.TestCase):
    def test_entries_claiming_huge_sizes_end_the_start_as_unreadable_settings(self):
        cases = [("2^62 bytes, stored", packed_app, 1 << 62, 1 << 62),
                 ("4 GiB, stored", packed_app, 1 << 32, 1 << 32),
                 ("4 GiB, stored, its true compressed size", packed_app, 1 << 32, None),
                 ("2^62 bytes, deflated", deflated_app, 1 << 62, None),
                 ("4 GiB, deflated", deflated_app, 1 << 32, None)]
        for label, build, size, compressed_size in cases:
            with self.subTest(label):
                app = PackagedApp(INI, FILES)
                try:
                    damaged = app.root / "damaged"
                    damaged.write_bytes(with_recorded_sizes(build(app), "vlr.ini", size, compressed_size))
                    damaged.chmod(0o755)
                    app.exe = damaged
                    exit_code, stderr, peak = run_measured(app)
                    self.assertEqual((exit_code, stderr), (0, ""))
                    self.assertLess(peak, MEMORY_LIMIT_KIB)
                    self.assertEqual(windows_named("^Hostile Fixture$"), [])
                finally:
                    app.stop()

    def test_sizes_of_999999999_give_a_window_no_larger_than_the_screen(self):
        sizes = "".join("%s=999999999\n" % key
                        for key in ["Width", "Height", "MinWidth", "MinHeight", "MaxWidth", "MaxHeight"])
        app = PackagedApp(INI + sizes, FILES)
        try:
            process = app.start()
            window = wait_for_window("^Hostile Fixture$", timeout=30, visible=True)
            self.assertIsNotNone(window)
            # The display is 1280 x 1024 and has no panels, so that is its work area. A window
            # manager holds the window to the limits it asks for.
            screen = (1280, 1024)
            self.assertTrue(wait_until(lambda: geometry(window) == screen, timeout=5), geometry(window))
            self.assertEqual(size_limits(window), {"min": screen, "max": screen})
            time.sleep(2)  # the engine has drawn the page at that size
            self.assertIsNone(process.poll())
            self.assertLess(peak_resident_kib(process.pid), MEMORY_LIMIT_KIB)
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
