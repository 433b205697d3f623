# SPDX-License-Identifier: MIT
"""A small library for driving Vibrelo in a real X session under Xvfb.

It starts a private X server on a free display, runs the program there, finds
its windows, sends keys, resizes, asks windows to close the way a window
manager does, takes screenshots and compares pixels. Only the standard
library is used, plus the command-line tools Xvfb, xdotool, xprop and
ImageMagick's import, and libX11 through ctypes (xlib.py) for the close request.
"""

import argparse
import contextlib
import json
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xlib  # noqa: E402

SCREEN = "1280x1024x24"
_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def _source_string(path, pattern):
    """The one string literal of the program's source that `pattern` finds."""
    with open(os.path.join(_SOURCE, path), encoding="utf-8") as f:
        found = re.search(pattern, f.read())
    if not found:
        raise RuntimeError(f"{path}: no {pattern!r}")
    return found.group(1)


# The main window's title, from its one home: the program's name, which its
# process entry hands the platform (startup/qt_main.cpp), then the suffix of
# the main window (kTitle, mainwnd/mainwnd.h).
PROGRAM_NAME = _source_string("startup/qt_main.cpp", r'\.name = "([^"]*)"')
TITLE_SUFFIX = _source_string("mainwnd/mainwnd.h", r'kTitle = "([^"]*)"')
MAIN_TITLE = PROGRAM_NAME + TITLE_SUFFIX
# Any window whose title ends in the suffix: the main window, as a window
# manager lists it (xdotool's pattern as well as Python's: the suffix has no
# character either reads otherwise).
TITLE_REGEX = TITLE_SUFFIX + "$"
assert re.fullmatch(r"[ A-Za-z0-9-]+", TITLE_SUFFIX), TITLE_SUFFIX
# The leak checker's suppressions for the toolkit's own blocks (a sanitizer
# build of the program reads them; others ignore LSAN_OPTIONS).
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sanitizer", "lsan.supp")


def _give_leak_checker_the_suppressions():
    """Every program the tests start inherits the suppressions, with the full
    unwinder that finds the toolkit's frames; a run that names its own
    suppressions keeps them."""
    options = os.environ.get("LSAN_OPTIONS", "")
    if "suppressions=" in options:
        return
    path = os.path.normpath(LSAN_SUPPRESSIONS)
    added = f'suppressions="{path}":print_suppressions=0:fast_unwind_on_malloc=0'
    os.environ["LSAN_OPTIONS"] = f"{options}:{added}" if options else added


_give_leak_checker_the_suppressions()


class HarnessError(Exception):
    pass


# A test that lacks a tool of the desktop (an X server, a compositor, the
# accessibility bus, a screen reader, a browser) reports itself skipped with
# ctest's skip code, as in a distribution's build root, which has none of
# them. The project's test command installs them all and sets
# VIBRELO_E2E_REQUIRE=1: there a missing tool is a failure.
SKIP_CODE = 77
REQUIRE_VARIABLE = "VIBRELO_E2E_REQUIRE"


class MissingTool(HarnessError):
    """A tool the test needs is not installed."""


def tools_required():
    return os.environ.get(REQUIRE_VARIABLE) == "1"


def skip_for(reason):
    """Ends the test script: skipped for `reason`, or failed where every tool is required."""
    if tools_required():
        sys.exit(f"{reason} ({REQUIRE_VARIABLE}=1: every tool must be there)")
    print(f"skipped: {reason}", flush=True)
    sys.exit(SKIP_CODE)


# --------------------------------------------------------------- time


def machine_factor():
    """How many times longer than on an idle machine things may take now.

    The load of the last minute per core this process may run on, at least 1
    and at most 20, times VIBRELO_TIME_FACTOR when that is set (for machines
    slower than their load says, such as under valgrind).
    """
    try:
        cores = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cores = os.cpu_count() or 1
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = 0.0
    factor = min(max(load / max(cores, 1), 1.0), 20.0)
    try:
        factor *= max(float(os.environ.get("VIBRELO_TIME_FACTOR", "1")), 1.0)
    except ValueError:
        pass
    return factor


def scaled(seconds):
    """A time limit of `seconds` on an idle machine, scaled to this one as it is now."""
    return seconds * machine_factor()


# Limits on an idle machine, for the calls below that are given none: one
# run of a tool, a window coming up, a screenshot, and a picture painted.
TOOL_TIMEOUT = 10
WINDOW_TIMEOUT = 15
SHOT_TIMEOUT = 20
PAINT_TIMEOUT = 10


# --------------------------------------------------------------- images


class Image:
    """An RGB picture: width, height and width * height * 3 bytes, top row first."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise HarnessError(f"image data has {len(data)} bytes, expected {width * height * 3}")
        self.width = width
        self.height = height
        self.data = bytes(data)

    @staticmethod
    def from_pnm(blob):
        """Parses a binary PPM (P6, maxval 255)."""
        fields = []
        pos = 0
        while len(fields) < 4:
            while pos < len(blob) and blob[pos : pos + 1].isspace():
                pos += 1
            if blob[pos : pos + 1] == b"#":
                while pos < len(blob) and blob[pos : pos + 1] not in (b"\n", b"\r"):
                    pos += 1
                continue
            start = pos
            while pos < len(blob) and not blob[pos : pos + 1].isspace():
                pos += 1
            if start == pos:
                raise HarnessError("truncated PPM header")
            fields.append(blob[start:pos])
        if fields[0] != b"P6":
            raise HarnessError(f"not a binary PPM: magic {fields[0]!r}")
        width, height, maxval = (int(f) for f in fields[1:])
        if maxval != 255:
            raise HarnessError(f"PPM maxval {maxval} is not 255")
        pos += 1  # the single whitespace byte that ends the header
        data = blob[pos : pos + width * height * 3]
        return Image(width, height, data)

    @staticmethod
    def load(path):
        with open(path, "rb") as f:
            return Image.from_pnm(f.read())

    def save(self, path):
        """Writes a PPM; a name ending in .png is converted with ImageMagick."""
        ppm = b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data
        if path.endswith(".png"):
            subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)
        else:
            with open(path, "wb") as f:
                f.write(ppm)

    def pixel(self, x, y):
        """(r, g, b) at column x, row y counted from the top."""
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def row(self, y):
        return self.data[y * self.width * 3 : (y + 1) * self.width * 3]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise HarnessError(f"crop {width}x{height}+{x}+{y} outside {self.width}x{self.height}")
        rows = []
        for r in range(y, y + height):
            start = (r * self.width + x) * 3
            rows.append(self.data[start : start + width * 3])
        return Image(width, height, b"".join(rows))

    def colours(self):
        """The set of (r, g, b) colours the picture uses."""
        return {self.data[i : i + 3] for i in range(0, len(self.data), 3)}

    def differing_pixels(self, other):
        """Positions (x, y from the top) where the two pictures differ; sizes must match."""
        if (self.width, self.height) != (other.width, other.height):
            raise HarnessError(
                f"size {self.width}x{self.height} differs from {other.width}x{other.height}"
            )
        diffs = []
        if self.data == other.data:
            return diffs
        stride = self.width * 3
        for y in range(self.height):
            a = self.data[y * stride : (y + 1) * stride]
            b = other.data[y * stride : (y + 1) * stride]
            if a == b:
                continue
            for x in range(self.width):
                if a[x * 3 : x * 3 + 3] != b[x * 3 : x * 3 + 3]:
                    diffs.append((x, y))
        return diffs


def find_client_area(shot, palette):
    """Finds the client area in a screenshot of a main window.

    The frame's decorations belong to the window manager, outside the
    screenshot; inside it the menu bar spans the full width at the top and
    the client fills the rest, down to the bottom edge. The client shows only
    the plot's colours (`palette`: its background and line colours, as bytes
    triples), while the menu bar's background and anti-aliased text do not,
    so the client's top edge is found as the highest row of the unbroken run
    of rows, counted up from the bottom, whose pixels all lie in the palette.
    This reads no pixel of the plot's shape: a plot drawn for the wrong size
    still yields the real client rectangle, and then fails the comparison.

    Returns (x, y, width, height), y counted from the top of the screenshot.
    """
    top = shot.height
    for y in range(shot.height - 1, -1, -1):
        row = shot.row(y)
        if any(row[i : i + 3] not in palette for i in range(0, len(row), 3)):
            break
        top = y
    if top == shot.height:
        raise HarnessError("no client area: the bottom row holds colours the plot never uses")
    return 0, top, shot.width, shot.height - top


# --------------------------------------------------------------- X session


def write_authority(path, cookie):
    """An Xauthority file with one MIT-MAGIC-COOKIE-1 for any display.

    The entry names no host and no display number, so a client finds it
    whatever display it is pointed at; a server that was not given this
    cookie refuses the client.
    """

    def field(data):
        return struct.pack(">H", len(data)) + data

    family_wild = 0xFFFF
    entry = struct.pack(">H", family_wild) + field(b"") + field(b"") + field(xlib.COOKIE_PROTOCOL) + field(cookie)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(entry)


class XSession:
    """A private Xvfb server on a free display, without a window manager.

    The server picks the lowest display number whose socket nobody holds
    (-displayfd), so sessions started at the same moment, by any process on
    the machine, never share one. Only this session's clients can talk to
    it: the server takes a cookie of its own (-auth), and the session's
    environment names that cookie and no other, so a client that is pointed
    at the number after this server has gone, when another server may have
    taken it, is refused there. Before the session is handed out, a client
    offering the cookie must reach a server run by this session's own Xvfb
    process. The server does not reset when its last client leaves
    (-noreset): a reset drops the clients that are just connecting, so a
    program started as the last tool ends would find no display.
    """

    START_TIMEOUT = 20

    def __init__(self, screen=SCREEN):
        for tool in ("Xvfb", "xdotool", "xprop", "import", "convert"):
            if shutil.which(tool) is None:
                raise MissingTool(f"{tool} is not installed (scripts/deps.sh installs it)")
        self.tmpdir = tempfile.mkdtemp(prefix="vibrelo-e2e-")
        self.cookie = os.urandom(16)
        self.authority = os.path.join(self.tmpdir, "xauthority")
        write_authority(self.authority, self.cookie)
        self._xvfb_log = open(os.path.join(self.tmpdir, "xvfb.log"), "wb")
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-auth", self.authority, "-noreset", "-nolisten", "tcp",
             "-screen", "0", screen],
            pass_fds=(write_fd,),
            stdin=subprocess.DEVNULL,
            stdout=self._xvfb_log,
            stderr=subprocess.STDOUT,
        )
        os.close(write_fd)
        try:
            self.display = ":" + self._read_display_number(read_fd, scaled(self.START_TIMEOUT))
            self._check_own_server()
        except BaseException:
            self.close()
            raise
        finally:
            os.close(read_fd)
        runtime = os.path.join(self.tmpdir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("QT_", "WAYLAND_")) and key not in ("DISPLAY", "XAUTHORITY")
        }
        # The program in English, its source language, whatever the runner's
        # language: a test of another language sets LANGUAGE itself.
        self.env.update(
            DISPLAY=self.display, XAUTHORITY=self.authority, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
            LANGUAGE="en",
        )

    def _read_display_number(self, read_fd, timeout):
        """The number Xvfb writes once it accepts clients."""
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                raise HarnessError(f"Xvfb named no display within {timeout:.0f} s; see {self._xvfb_log.name}")
            ready, _, _ = select.select([read_fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise HarnessError(
                    f"Xvfb ended ({self.xvfb.poll()}) before it named its display; see {self._xvfb_log.name}"
                )
            number += chunk
        text = number.decode(errors="replace").strip()
        if not text.isdigit():
            raise HarnessError(f"Xvfb named the display {text!r}; see {self._xvfb_log.name}")
        return text

    def _check_own_server(self):
        """A client with this session's cookie is let in, by this session's Xvfb."""
        try:
            with self.connect() as display:
                pid = display.server_pid()
        except (xlib.XlibError, OSError) as e:
            raise HarnessError(f"the new server on {self.display} does not answer: {e}; see {self._xvfb_log.name}")
        if pid != self.xvfb.pid:
            raise HarnessError(
                f"display {self.display} is served by process {pid}, not by this session's Xvfb ({self.xvfb.pid})"
            )

    def connect(self):
        """An Xlib connection to this session's server, with its cookie (an xlib.Display)."""
        if self.xvfb.poll() is not None:
            raise xlib.XlibError(f"the X server of {self.display} has ended ({self.xvfb.returncode})")
        return xlib.Display(self.display, self.cookie)

    def close(self):
        if self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        self._xvfb_log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def run(self, *args, timeout=None, check=True):
        """Runs an X client on this display; returns its standard output.

        `timeout` is in seconds as given; by default a limit scaled to the machine.
        """
        timeout = scaled(TOOL_TIMEOUT) if timeout is None else timeout
        if self.xvfb.poll() is not None:
            raise HarnessError(f"{' '.join(args)}: the X server of {self.display} has ended ({self.xvfb.returncode})")
        try:
            done = subprocess.run(
                list(args),
                env=self.env,
                stdin=subprocess.DEVNULL,
                capture_output=True,
                timeout=timeout,
            )
        except subprocess.TimeoutExpired as e:
            raise HarnessError(f"{' '.join(args)} did not finish within {timeout:.0f} s") from e
        if check and done.returncode != 0:
            raise HarnessError(
                f"{' '.join(args)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}"
            )
        return done.stdout

    # ---- windows

    def find_windows(self, name_regex, pid=None):
        """Visible windows whose title matches the (POSIX extended) regex."""
        args = ["xdotool", "search", "--all", "--onlyvisible", "--name", name_regex]
        if pid is not None:
            args[2:2] = ["--pid", str(pid)]
        out = self.run(*args, check=False)
        return [int(w) for w in out.split()]

    def wait_for_window(self, name_regex, pid=None, timeout=None, process=None):
        timeout = scaled(WINDOW_TIMEOUT) if timeout is None else timeout
        deadline = time.monotonic() + timeout
        while True:
            windows = self.find_windows(name_regex, pid)
            if windows:
                return windows[0]
            if process is not None and process.poll() is not None:
                raise HarnessError(f"the program ended ({process.returncode}) before its window came up")
            if time.monotonic() > deadline:
                raise HarnessError(f"no visible window named /{name_regex}/ within {timeout:.0f} s")
            time.sleep(0.1)

    def window_title(self, window):
        return self.run("xdotool", "getwindowname", str(window)).decode("utf-8").rstrip("\n")

    def window_size(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window)).decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def window_protocols(self, window):
        out = self.run("xprop", "-id", str(window), "WM_PROTOCOLS", check=False).decode()
        # "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW, WM_TAKE_FOCUS"
        return set(re.findall(r"\b[A-Z_]+\b", out.split(":", 1)[1])) if ":" in out else set()

    def screenshot(self, window):
        shot = self.run("import", "-window", str(window), "-depth", "8", "ppm:-", timeout=scaled(SHOT_TIMEOUT))
        return Image.from_pnm(shot)

    # ---- input

    def focus(self, window):
        # Without a window manager windowactivate cannot work; windowfocus
        # sets the input focus directly, which Qt takes as activation.
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def key(self, window, *keys):
        """Focuses the window and types the keys through XTEST, as a user would."""
        self.focus(window)
        self.run("xdotool", "key", *keys)

    def resize(self, window, width, height, timeout=None):
        """Resizes the window (its X window, the part inside any decorations)."""
        if self.window_size(window) == (width, height):
            return
        self.run("xdotool", "windowsize", "--sync", str(window), str(width), str(height), timeout=timeout)

    def request_close(self, window):
        """Sends WM_DELETE_WINDOW, exactly the close request a window manager sends.

        xdotool's windowclose destroys the window instead, and wmctrl -c needs
        a window manager to pass the request on, so the client message is
        built with libX11.
        """
        try:
            with self.connect() as display:
                display.send_delete_window(window)
        except xlib.XlibError as e:
            raise HarnessError(str(e)) from e


@contextlib.contextmanager
def absent_display(first=99):
    """A display number that no X server serves, nor can take while the block runs.

    The number's abstract socket name, which every local X server on this
    machine binds (chroots included), is held here without listening: a
    server that tries the number passes it over, and a client that tries it
    is refused and finds no socket file after that. A number with a socket
    or lock file in /tmp is passed over.
    """
    for number in range(first, first + 1000):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            holder.bind(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            holder.close()
            continue
        with holder:
            yield f":{number}"
        return
    raise HarnessError(f"no display number from {first} to {first + 999} is free")


# --------------------------------------------------------------- Wayland session


class WestonSession:
    """A private headless weston 10 (pixman renderer) on a socket of its own.

    Its debug protocols are on (--debug), so that weston-screenshooter takes
    the screen and weston-debug reads the scene graph: which windows are
    shown, where, in which order, with their titles and app_ids. The
    headless backend has no seat, so no input reaches a client.
    """

    START_TIMEOUT = 20

    def __init__(self, width=1280, height=1024, timeout=None):
        for tool in ("weston", "weston-screenshooter", "weston-debug", "convert"):
            if shutil.which(tool) is None:
                raise MissingTool(f"{tool} is not installed (scripts/deps.sh installs it)")
        self.tmpdir = tempfile.mkdtemp(prefix="vibrelo-wayland-")
        self.runtime = os.path.join(self.tmpdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = f"vibrelo-{os.getpid()}"
        self.env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("QT_", "WAYLAND_")) and key not in ("DISPLAY", "XAUTHORITY")
        }
        self.env.update(
            XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland", LANGUAGE="en"
        )
        self._log = open(os.path.join(self.tmpdir, "weston.log"), "wb")
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--no-config",
             f"--socket={self.socket}", f"--width={width}", f"--height={height}", "--idle-time=0"],
            env=self.env,
            stdin=subprocess.DEVNULL,
            stdout=self._log,
            stderr=subprocess.STDOUT,
        )
        deadline = time.monotonic() + (scaled(self.START_TIMEOUT) if timeout is None else timeout)
        # Ready once its shell has put the background on the screen.
        while "background for output" not in self._scene_graph_or_empty():
            if self.weston.poll() is not None or time.monotonic() > deadline:
                raise HarnessError("weston did not start; see " + self._log.name)
            time.sleep(0.1)

    def close(self):
        if self.weston.poll() is None:
            self.weston.terminate()
            try:
                self.weston.wait(10)
            except subprocess.TimeoutExpired:
                self.weston.kill()
                self.weston.wait()
        self._log.close()

    def run(self, *args, timeout=None, cwd=None):
        timeout = scaled(TOOL_TIMEOUT) if timeout is None else timeout
        try:
            done = subprocess.run(
                list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, cwd=cwd
            )
        except subprocess.TimeoutExpired as e:
            raise HarnessError(f"{' '.join(args)} did not finish within {timeout:.0f} s") from e
        if done.returncode != 0:
            raise HarnessError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout

    def _scene_graph_or_empty(self):
        if not os.path.exists(os.path.join(self.runtime, self.socket)):
            return ""
        try:
            return self.scene_graph()
        except HarnessError:
            return ""

    def scene_graph(self):
        return self.run("weston-debug", "scene-graph").decode(errors="replace")

    _VIEW = re.compile(
        r"View \d+ \(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window '(.*)' of ([^,]*), [^)]*\):\n"
        r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
    )

    def toplevels(self, pid=None):
        """The shown top-level windows, topmost first: dicts of title, app_id and rect (x0, y0, x1, y1)."""
        out = []
        for m in self._VIEW.finditer(self.scene_graph()):
            if pid is not None and int(m.group(1)) != pid:
                continue
            out.append(
                {
                    "title": m.group(2),
                    "app_id": m.group(3),
                    "rect": tuple(int(m.group(i)) for i in range(4, 8)),
                }
            )
        return out

    def screenshot(self):
        """The whole screen, as weston composites it."""
        shots = tempfile.mkdtemp(prefix="shot-", dir=self.tmpdir)
        self.run("weston-screenshooter", cwd=shots, timeout=scaled(SHOT_TIMEOUT))
        names = sorted(os.listdir(shots))
        if not names:
            raise HarnessError("weston-screenshooter wrote no picture")
        path = os.path.join(shots, names[-1])
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        shutil.rmtree(shots, ignore_errors=True)
        return Image.from_pnm(ppm)


def find_picture(shot, picture, within=None):
    """Where `picture` appears, pixel for pixel, in `shot`: (x, y) from the top left, or None.

    `within` (x0, y0, x1, y1) limits the search to a part of the shot.
    """
    x0, y0, x1, y1 = within or (0, 0, shot.width, shot.height)
    x0, y0 = max(x0, 0), max(y0, 0)
    x1, y1 = min(x1, shot.width), min(y1, shot.height)
    first = picture.row(0)
    for y in range(y0, y1 - picture.height + 1):
        row = shot.row(y)
        start = x0 * 3
        while True:
            i = row.find(first, start, x1 * 3)
            if i < 0:
                break
            if i % 3 == 0:
                x = i // 3
                if all(
                    shot.row(y + r)[x * 3 : (x + picture.width) * 3] == picture.row(r) for r in range(picture.height)
                ):
                    return x, y
            start = i + 1
    return None


# --------------------------------------------------------------- test cases

# How long the program may take to end once told to, on an idle machine.
EXIT_TIMEOUT = 10


def end_group(process):
    """Ends a program started in a session of its own (start_new_session) and
    every process of its group: TERM, a moment, then KILL, and waits until
    none of the group is left. A browser's helpers (zygote, renderers, GPU,
    crash handler) share its group, and are gone once the group is."""

    def signal_group(number):
        try:
            os.killpg(process.pid, number)
        except ProcessLookupError:
            return False
        return True

    if process.poll() is None:
        signal_group(signal.SIGTERM)
        try:
            process.wait(scaled(10))
        except subprocess.TimeoutExpired:
            pass
    signal_group(signal.SIGKILL)
    if process.poll() is None:
        process.wait()
    deadline = time.monotonic() + scaled(10)
    while signal_group(0) and time.monotonic() < deadline:
        time.sleep(0.05)


def exit_fault(program, how, status=0, stderr=(), timeout=EXIT_TIMEOUT):
    """What is wrong with the end of the program after `how`, or None.

    It must end within `timeout` seconds (scaled to the machine) with exit
    status `status`, and its standard error hold exactly the lines `stderr`
    (none, by default) beside the known notices about the environment;
    `stderr=None` leaves standard error to the caller.
    """
    code = program.wait_exit(scaled(timeout))
    if code is None:
        return f"the program still runs {timeout} s after {how}"
    if code != status:
        return f"{how} ended the program with exit status {code}, not {status}"
    if stderr is not None:
        complaints = program.stderr_complaints()
        if complaints != list(stderr):
            expected = "nothing" if not stderr else "\n  ".join(stderr)
            return f"after {how}, standard error holds:\n  " + "\n  ".join(complaints) + f"\nexpected {expected}"
    return None


class SessionTestCase(unittest.TestCase):
    """A test with a session of its own (an Xvfb, or the class's
    session_class; None for a test that makes its own) and at most one
    program in it at a time.

    The session's files are removed afterwards unless the test sets
    keep_artifacts, as fail_with does: it keeps the screenshots it is given
    and adds the program's output to the message.
    """

    session_class = XSession

    def setUp(self):
        self.session = self.session_class() if self.session_class else None
        self.keep_artifacts = False
        self.program = None

    def tearDown(self):
        if self.program is not None:
            self.program.kill()
        if self.session is None:
            return
        self.session.close()
        if self.keep_artifacts:
            print(f"\nartifacts kept in {self.session.tmpdir}", file=sys.stderr)
        else:
            shutil.rmtree(self.session.tmpdir, ignore_errors=True)

    def fail_with(self, message, program=None, directory=None, **shots):
        """Fails with the message and the program's output; screenshots go to `directory` (the session's)."""
        self.keep_artifacts = True
        program = program or self.program
        directory = directory or (self.session.tmpdir if self.session else tempfile.mkdtemp(prefix="vibrelo-e2e-"))
        names = []
        for label, image in shots.items():
            if image is None:
                continue
            path = os.path.join(directory, f"{label}.png")
            image.save(path)
            names.append(path)
        saved = f"\nscreenshots: {', '.join(names)}" if names else ""
        output = ""
        if program is not None:
            output = f"\n--- program stderr ---\n{program.stderr()}--- program stdout ---\n{program.stdout()}"
        self.fail(f"{message}{saved}{output}")

    def assert_shows_plot(self, window, label, plotref, expected_size=None, session=None, program=None):
        """The window's client shows exactly the reference plot for its size; returns the client's rectangle.

        On a mismatch the window, the client and the reference are saved
        as LABEL-*.png in the session's directory.
        """
        session = session or self.session
        matched, shot, rect, client, reference = wait_for_picture(
            session, window, plotref, session.tmpdir, expected_size
        )
        if matched:
            return rect
        base = os.path.join(session.tmpdir, label)
        shot.save(base + "-window.png")
        detail = f"window {shot.width}x{shot.height}, client found at {rect}"
        if client is not None and reference is not None:
            client.save(base + "-client.png")
            reference.save(base + "-reference.png")
            diffs = client.differing_pixels(reference)
            first = ", ".join(f"({x},{y}) {client.pixel(x, y)} vs {reference.pixel(x, y)}" for x, y in diffs[:8])
            detail += f"; {len(diffs)} of {client.width * client.height} pixels differ, first: {first}"
        elif expected_size is not None:
            detail += f"; expected a client of {expected_size[0]}x{expected_size[1]}"
        self.fail_with(
            f"{label}: the client does not show the reference plot ({detail}); images in {base}-*",
            program=program,
            directory=session.tmpdir,
        )

    def assert_exits_cleanly(self, how, status=0, stderr=(), timeout=EXIT_TIMEOUT, program=None):
        """The program ends after `how` as exit_fault requires; by default with 0 and nothing on standard error."""
        program = program or self.program
        fault = exit_fault(program, how, status, stderr, timeout)
        if fault:
            self.fail_with(fault, program=program)


# --------------------------------------------------------------- the program


# Notices Qt prints about the environment rather than about the program.
BENIGN_STDERR = (re.compile(r"^QStandardPaths: "),)


class Program:
    """The program under test, running on an XSession."""

    def __init__(self, session, binary, args=()):
        self.session = session
        self.binary = binary
        fd, self.stdout_path = tempfile.mkstemp(prefix="stdout-", dir=session.tmpdir)
        os.close(fd)
        fd, self.stderr_path = tempfile.mkstemp(prefix="stderr-", dir=session.tmpdir)
        os.close(fd)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(
                [binary, *args], env=session.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err
            )

    @property
    def pid(self):
        return self.process.pid

    def wait_exit(self, timeout):
        """The exit code, or None if the program is still running after `timeout` seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stderr_complaints(self):
        """Lines of standard error other than known notices about the environment."""
        return [
            line
            for line in self.stderr().splitlines()
            if line.strip() and not any(p.search(line) for p in BENIGN_STDERR)
        ]


def render_reference(plotref, width, height, directory):
    """The plot as the program must show it in a client of the given size.

    `plotref` is the renderer, or a list of it and the options that follow
    the size (a screen's scale: ["vibrelo_plotref", "--scale", "2"]).
    """
    program, *options = plotref if isinstance(plotref, (list, tuple)) else (plotref,)
    path = os.path.join(directory, f"plotref-{width}x{height}.ppm")
    subprocess.run([program, str(width), str(height), path, *options], check=True, timeout=30)
    return Image.load(path)


def wait_for_picture(session, window, plotref, tmpdir, expected_size=None, timeout=None):
    """Screenshots the window until its client shows the reference plot.

    Painting follows mapping and resizing asynchronously, so the picture is
    taken again until it matches or the time is up. Returns (matched, shot,
    client rectangle, client image, reference image) of the last attempt.
    """
    references = {}

    def reference_for(width, height):
        if (width, height) not in references:
            references[(width, height)] = render_reference(plotref, width, height, tmpdir)
        return references[(width, height)]

    # The plot's colours do not depend on the size; any reference gives them.
    palette = reference_for(320, 240).colours()
    deadline = time.monotonic() + (scaled(PAINT_TIMEOUT) if timeout is None else timeout)
    while True:
        shot = session.screenshot(window)
        try:
            rect = find_client_area(shot, palette)
        except HarnessError:
            rect = None
        reference = client = None
        if rect is not None and (expected_size is None or rect[2:] == tuple(expected_size)):
            client = shot.crop(*rect)
            reference = reference_for(rect[2], rect[3])
            if client.data == reference.data:
                return True, shot, rect, client, reference
        if time.monotonic() > deadline:
            return False, shot, rect, client, reference
        time.sleep(0.2)


class Template:
    """A dialog template as the program holds it, in dialog units (lower-left corners, y up).

    rect is the dialog's (x, y, cx, cy), size its (cx, cy), items maps each
    item's id to its (x, y, cx, cy), and texts each item's id to its text.
    """

    def __init__(self, data):
        self.id = data["id"]
        self.title = data["title"]
        self.rect = (data["x"], data["y"], data["cx"], data["cy"])
        self.size = self.rect[2:]
        self.items = {i["id"]: (i["x"], i["y"], i["cx"], i["cy"]) for i in data["items"]}
        self.texts = {i["id"]: i["text"] for i in data["items"]}


_templates = {}


def dialog_templates(plotref):
    """The program's dialog templates by id, as `vibrelo_plotref --templates` prints them."""
    if plotref not in _templates:
        out = subprocess.run([plotref, "--templates"], check=True, capture_output=True, timeout=30).stdout
        _templates[plotref] = {t["id"]: Template(t) for t in json.loads(out)["templates"]}
    return _templates[plotref]


def parse_test_args(doc, plotref=True, more=None):
    """Parses the paths of the program (and the reference renderer) that a test runs.

    `more` may add options to the parser. Returns the options and the
    arguments left for unittest.
    """
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the vibrelo program")
    # Every test takes --plotref, so that one command line runs them all.
    parser.add_argument("--plotref", required=plotref, help="the vibrelo_plotref tool")
    if more:
        more(parser)
    args, rest = parser.parse_known_args()
    for path in (args.binary, getattr(args, "plotref", None)):
        if path is not None and not os.access(path, os.X_OK):
            parser.error(f"{path} is not an executable")
    return args, rest


def run_tests(doc, module, plotref=True, more=None):
    """A test script's start: parses its options (as parse_test_args) into
    `module`'s ARGS (`module` is the script's globals()), runs its test
    cases and exits with their verdict."""
    module["ARGS"], rest = parse_test_args(doc, plotref, more)
    run_unittests(rest)


class _Result(unittest.TextTestResult):
    """Keeps apart the errors that only say a tool is missing."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.missing = []

    def addError(self, test, err):
        if isinstance(err[1], MissingTool):
            self.missing.append(str(err[1]))
        super().addError(test, err)


def run_unittests(rest):
    """Runs the __main__ module's test cases and exits with their verdict; no test run is a failure.

    When nothing failed but for tools that are not installed, the script is skipped (skip_for)."""
    runner = unittest.TextTestRunner(resultclass=_Result, verbosity=2)
    result = unittest.main(module="__main__", argv=[sys.argv[0], *rest], exit=False, testRunner=runner).result
    if result.missing and len(result.missing) == len(result.errors) and not result.failures:
        skip_for(sorted(set(result.missing))[0])
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)
