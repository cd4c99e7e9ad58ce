"""Helpers shared by the end-to-end tests: paths of the built programs and project fixtures."""

import os
import pathlib
import struct
import subprocess
import zlib

BIN_DIR = pathlib.Path(os.environ.get("VELARIN_BIN_DIR", "build/bin")).resolve()
PACK = BIN_DIR / "velarin-pack"
RUNTIME = BIN_DIR / "velarin-runtime"
ENGINE = BIN_DIR / "libvelarin-engine.so"
PASSWORD = b"pmwq7c5hxa1tzve6lgy8bk2rjf0uny4dqs7w"

DEFAULT_INI = "[App]\nID=com.example.fixture\nName=Fixture App\nDirName=app\n"

# Given to run(), leaves the child without a display, also when the tests run in a desktop session.
NO_DISPLAY = {"DISPLAY": None, "WAYLAND_DISPLAY": None}


def write_project(root, ini=DEFAULT_INI, files=None, webviewjs=None):
    """Creates a project folder: vlr.ini, application files and the optional script, each text or bytes."""
    root = pathlib.Path(root)
    root.mkdir(parents=True, exist_ok=True)
    if ini is not None:
        data = ini if isinstance(ini, bytes) else ini.encode("utf-8")
        (root / "vlr.ini").write_bytes(data)
    if files is None:
        files = {"app/index.html": "<!doctype html><title>Fixture</title><p>hello</p>"}
    for name, content in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))
    if webviewjs is not None:
        data = webviewjs if isinstance(webviewjs, bytes) else webviewjs.encode("utf-8")
        (root / "vlr-webviewjs").write_bytes(data)
    return root


def run(args, cwd=None, env=None, timeout=60):
    """env: variables set for the child on top of this process's; None takes one away."""
    full_env = dict(os.environ)
    for name, value in (env or {}).items():
        if value is None:
            full_env.pop(name, None)
        else:
            full_env[name] = value
    return subprocess.run([str(a) for a in args], cwd=cwd, env=full_env, capture_output=True, encoding="utf-8",
                          text=True, timeout=timeout)


def pack(project, output, *extra, cwd=None):
    return run([PACK, *extra, "-o", output, project], cwd=cwd)


def png(width, height):
    """A PNG image of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\x20\x80\xe0\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
