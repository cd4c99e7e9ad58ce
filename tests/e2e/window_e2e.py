"""Helpers for tests of the runtime's window: packaged fixtures started with a private home
folder, window lookup by title, and the window manager's close request sent by hand (the
virtual display has no window manager to send it)."""

import ctypes
import io
import json
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time
import zipfile

from velarin_e2e import RUNTIME, pack, write_project


def wait_until(condition, timeout=20, step=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def windows_named(pattern, visible=False):
    """Windows whose title matches; each GTK window also has an unmapped leader of that title."""
    options = ["--onlyvisible"] if visible else []
    found = subprocess.run(["xdotool", "search", *options, "--name", pattern], capture_output=True, text=True)
    return found.stdout.split()


def end_processes_of(pattern):
    """Ends the processes that own the windows of that title (started by the application)."""
    for window in windows_named(pattern):
        found = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True)
        if found.stdout.strip():
            try:
                os.kill(int(found.stdout), signal.SIGKILL)
            except ProcessLookupError:
                pass


def wait_for_window(pattern, timeout=20, visible=False):
    found = wait_until(lambda: windows_named(pattern, visible), timeout)
    return found[0] if found else None


def window_name(window):
    result = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
    return result.stdout.strip()


def press_until(window, key, done, attempts=20):
    """Focuses the window and presses the key until done() holds (checked for a second after
    each press); a press can be lost while a new window is still taking the focus."""
    for _ in range(attempts):
        subprocess.run(["xdotool", "windowfocus", window], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", key], capture_output=True, timeout=10)
        if wait_until(done, timeout=1):
            return True
    return False


def click_until(window, done, attempts=10, x=200, y=200):
    """Clicks into the window until done() holds (checked for three seconds after each click); a
    click can be lost while the window is still being shown."""
    for _ in range(attempts):
        subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
                       capture_output=True, timeout=10)
        if wait_until(done, timeout=3):
            return True
    return False


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def request_close(window):
    """Sends WM_DELETE_WINDOW, as a window manager does for the close box or Alt+F4."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no display")
    try:
        event = _ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def window_pixels(window, height):
    """The raw pixels of the window's top `height` rows, as the X server has them."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no display")
    try:
        attributes = (ctypes.c_int * 64)()  # XWindowAttributes: width and height are its 3rd and 4th ints
        x11.XGetWindowAttributes(display, int(window), attributes)
        width = attributes[2]
        image = x11.XGetImage(display, int(window), 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
    finally:
        x11.XCloseDisplay(display)


def write_plain_app(exe, files):
    """The runtime with an unencrypted archive appended: settings the packaging tool would
    refuse still reach the runtime this way."""
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w") as zip_file:
        for name, content in files.items():
            zip_file.writestr(name, content)
    shutil.copy(RUNTIME, exe)
    with open(exe, "ab") as out:
        out.write(archive.getvalue())


class PackagedApp:
    """A fixture project packaged into an executable in a temporary folder, started with its
    own home folder so that its cache stays there."""

    def __init__(self, ini, files, webviewjs=None, pack_options=()):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="velarin-window-"))
        write_project(self.root / "project", ini=ini, files=files, webviewjs=webviewjs)
        self.exe = self.root / "dist" / "app"
        self.exe.parent.mkdir()
        result = pack(self.root / "project", self.exe, *pack_options)
        if result.returncode != 0:
            raise RuntimeError(result.stderr)
        self.home = self.root / "home"
        self.data_home = self.home / "data"
        self.processes = []

    def env(self):
        return dict(os.environ, HOME=str(self.home), XDG_DATA_HOME=str(self.data_home),
                    XDG_RUNTIME_DIR=str(self.root), XDG_CACHE_HOME=str(self.home / "cache"), XDG_CONFIG_HOME=str(self.home / ".config"),
                    NO_AT_BRIDGE="1")

    def start(self, *args):
        return self.start_with_env({}, *args)

    def start_with_env(self, extra_env, *args):
        process = subprocess.Popen([str(self.exe), *args], env=dict(self.env(), **extra_env), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.processes.append(process)
        return process

    def run(self, *args, timeout=30):
        """Runs the program to its end; one that hangs fails with the stacks of its threads."""
        process = subprocess.Popen([str(self.exe), *args], env=self.env(), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, encoding="utf-8", errors="replace")
        try:
            stdout, stderr = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                stacks = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt"],
                                        capture_output=True, text=True, timeout=120).stdout
            except (OSError, subprocess.TimeoutExpired) as error:
                stacks = "(no stacks: %s)" % error
            process.kill()
            process.communicate()
            raise AssertionError("%s %s did not end within %d s; its threads:\n%s" % (self.exe, args, timeout, stacks))
        return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
            process.stdout.close()
            process.stderr.close()
        self.processes = []
        # The engine's helper processes may still write to the folder for a moment after the
        # application ended.
        wait_until(lambda: shutil.rmtree(self.root, ignore_errors=True) or not self.root.exists(), timeout=5)


FIXTURES = pathlib.Path(__file__).parent / "fixtures"


def fixture_page(script_name):
    """Application files of a fixture page that runs fixtures/<script_name> with the harness."""
    return {
        "app/index.html": '<!doctype html><title>loading</title>'
                          '<script src="harness.js"></script><script src="page.js"></script>',
        "app/harness.js": (FIXTURES / "harness.js").read_text(),
        "app/page.js": (FIXTURES / script_name).read_text(),
    }


class FixtureRun:
    """Starts a packaged fixture page, lets `while_running(app, process)` act on it, waits for the
    program to end and reads the report the page wrote beside the executable."""

    def __init__(self, app, while_running=None, timeout=90, env=None, args=()):
        process = app.start_with_env(env or {}, *args)
        try:
            if while_running is not None:
                while_running(app, process)
            self.exit_code = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.exit_code = None
        self.stderr = "" if self.exit_code is None else process.stderr.read().decode("utf-8", "replace")
        path = app.exe.parent / "report.json"
        raw = path.read_bytes() if path.exists() else b""
        # The page writes UTF-8 with a byte-order mark.
        self.report = json.loads(raw[3:].decode("utf-8")) if raw else {}
