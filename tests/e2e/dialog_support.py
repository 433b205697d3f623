# SPDX-License-Identifier: MIT
"""Helpers for the end-to-end tests of Vibrelo's dialogs, on top of harness.py.

A dialog is found by its title and acted on with the real pointer: its items
are located from their template rectangles in dialog units, converted the way
the program converts them (x × average character width ÷ 4, y × character
height ÷ 8, lower-left corners, y upward, each length truncated on its own).
The font is not known from outside, so it is recovered from the dialog
window's real size, which is the template's size converted the same way.

What a label shows cannot be read from outside; its pixels can be compared
instead: a read-out that shows the same text as before has the same pixels.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

RED = (255, 0, 0)
DARK_RED = (128, 0, 0)
# How long a dialog may take to go, on an idle machine; scaled whenever used.
WINDOW_GONE_WAIT = 10


class DialogLayout:
    """Pixel rectangles of a dialog's items, in the dialog window's own pixels."""

    def __init__(self, template_size, window_size):
        (self.units_cx, self.units_cy), (self.width, self.height) = template_size, window_size
        self.char_width = self._font_length(self.units_cx, 4, self.width)
        self.char_height = self._font_length(self.units_cy, 8, self.height)

    @staticmethod
    def _font_length(units, per_char, pixels):
        """The whole font length that converts `units` into exactly `pixels`."""
        for length in range(1, 200):
            if units * length // per_char == pixels:
                return length
        raise harness.HarnessError(f"a dialog of {units} units is {pixels} pixels, which no whole font length gives")

    def x_pixels(self, units):
        return units * self.char_width // 4

    def y_pixels(self, units):
        return units * self.char_height // 8

    def rect(self, x, y, cx, cy):
        """(left, top, width, height), top counted down from the window's top edge."""
        left, bottom = self.x_pixels(x), self.y_pixels(y)
        width, height = self.x_pixels(cx), self.y_pixels(cy)
        return left, self.height - (bottom + height), width, height

    def centre(self, x, y, cx, cy):
        left, top, width, height = self.rect(x, y, cx, cy)
        return left + width // 2, top + height // 2


def find_dialog(session, title_regex, program, timeout=None):
    """The dialog's window once it is visible."""
    return session.wait_for_window(title_regex, pid=program.pid, timeout=timeout, process=program.process)


def layout_of(session, window, template_size):
    return DialogLayout(template_size, session.window_size(window))


def window_position(session, window):
    """(x, y) of the window's top-left corner on the screen."""
    out = session.run("xdotool", "getwindowgeometry", "--shell", str(window)).decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def wait_until(probe, timeout, interval=0.05):
    """Calls probe() until it returns something other than None; None if the time runs out."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value is not None:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def window_gone(session, title_regex, program, timeout=None):
    """True once no visible window of the program has a title matching the regex."""
    timeout = harness.scaled(WINDOW_GONE_WAIT) if timeout is None else timeout
    return wait_until(lambda: True if not session.find_windows(title_regex, program.pid) else None, timeout) is True


# --------------------------------------------------------------- pointer


def pointer_place(session):
    out = session.run("xdotool", "getmouselocation", "--shell").decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def move_pointer(session, window, x, y):
    """Moves the pointer to (x, y) of `window`, or of the screen for None, and waits until it is there.

    The server keeps the pointer where the last program left it, and
    xdotool's --sync waits for a motion that a pointer already in place
    never makes.
    """
    wx, wy = window_position(session, window) if window is not None else (0, 0)
    if pointer_place(session) == (wx + x, wy + y):
        return
    where = ["--window", str(window)] if window is not None else []
    session.run("xdotool", "mousemove", *where, "--sync", str(x), str(y))


def click(session, window, x, y):
    """A press and release of the first button at (x, y) of the window."""
    move_pointer(session, window, x, y)
    session.run("xdotool", "click", "1")


def press(session, window, x, y):
    move_pointer(session, window, x, y)
    session.run("xdotool", "mousedown", "1")


def release(session):
    session.run("xdotool", "mouseup", "1")


# --------------------------------------------------------------- pixels


def colour_box(image, colour):
    """(left, top, right, bottom, count) of the pixels of exactly this colour, or None.

    right and bottom are inclusive; count is the number of such pixels, so a
    solid rectangle has count == (right - left + 1) * (bottom - top + 1).
    """
    wanted = bytes(colour)
    data, width = image.data, image.width
    left = top = None
    right = bottom = -1
    count = 0
    for y in range(image.height):
        row = data[y * width * 3 : (y + 1) * width * 3]
        if wanted not in row:  # a quick no; a hit may still straddle two pixels
            continue
        hits = [i // 3 for i in range(0, len(row), 3) if row[i : i + 3] == wanted]
        if not hits:
            continue
        count += len(hits)
        left = hits[0] if left is None else min(left, hits[0])
        right = max(right, hits[-1])
        top = y if top is None else top
        bottom = y
    if left is None:
        return None
    return left, top, right, bottom, count


def is_solid(box):
    left, top, right, bottom, count = box
    return count == (right - left + 1) * (bottom - top + 1)


def count_colour(image, colour):
    wanted = bytes(colour)
    data = image.data
    return sum(1 for i in range(0, len(data), 3) if data[i : i + 3] == wanted)


def same_region(a, b, rect):
    """True when the two pictures have the same pixels inside rect (left, top, width, height)."""
    return a.crop(*rect).data == b.crop(*rect).data


def differing_columns(image, rect_a, rect_b):
    """Columns, counted from each rectangle's left edge, where the middle rows of two equal-sized rectangles differ."""
    (la, ta, wa, ha), (lb, tb, wb, hb) = rect_a, rect_b
    if (wa, ha) != (wb, hb):
        raise harness.HarnessError(f"rectangles {rect_a} and {rect_b} differ in size")
    ya, yb = ta + ha // 2, tb + hb // 2
    return {x for x in range(wa) if image.pixel(la + x, ya) != image.pixel(lb + x, yb)}


def park_pointer(session):
    """Moves the pointer onto the bare screen, so that no control shows a hover look."""
    move_pointer(session, None, int(harness.SCREEN.split("x")[0]) - 1, 0)


# --------------------------------------------------------------- test cases

HOLD_SECONDS = 1.0
HOLD_SHOTS = 4
EXIT_TIMEOUT = harness.EXIT_TIMEOUT
MAIN_TITLE = harness.TITLE_REGEX


class ProgramTestCase(harness.SessionTestCase):
    """A test that runs the program in its own X session.

    On failure the screenshots named in fail_with() and the program's output
    are kept in the session's directory.
    """

    binary = None
    plotref = None

    def start(self):
        """Starts the program and waits for the default plot; returns the main window."""
        self.program = harness.Program(self.session, self.binary)
        self.main = self.session.wait_for_window(MAIN_TITLE, process=self.program.process)
        matched, shot, rect, client, _ = harness.wait_for_picture(
            self.session, self.main, self.plotref, self.session.tmpdir
        )
        if not matched:
            self.fail_with("the main window never showed the default plot", main=shot)
        self.client_rect = rect
        self.first_plot = client
        return self.main

    def client(self):
        return self.session.screenshot(self.main).crop(*self.client_rect)

    def open_dialog(self, key, title_regex, template_size):
        """Presses the key on the main window; returns the dialog's window and layout."""
        self.session.key(self.main, key)
        window = find_dialog(self.session, title_regex, self.program)
        return window, layout_of(self.session, window, template_size)

    def held(self, take, what):
        """Takes pictures until HOLD_SHOTS in a row, over HOLD_SECONDS, are the same; returns it.

        A picture can be a paint behind what the program has done, so a
        still picture, not the first one, tells what the program shows.
        """
        series = []
        deadline = time.monotonic() + 15
        while True:
            series.append(take())
            series = series[-HOLD_SHOTS:]
            if len(series) == HOLD_SHOTS and all(s.data == series[0].data for s in series):
                return series[-1]
            if time.monotonic() > deadline:
                self.fail_with(f"{what}: the picture never held still", before=series[-2], after=series[-1])
            time.sleep(HOLD_SECONDS / (HOLD_SHOTS - 1))

    def changed(self, take, reference, timeout, what):
        """Takes pictures until one differs from reference; fails after timeout."""
        last = {}

        def probe():
            shot = last["shot"] = take()
            return shot if shot.data != reference.data else None

        shot = wait_until(probe, timeout)
        if shot is None:
            self.fail_with(f"{what} within {timeout} s", reference=reference, last=last.get("shot"))
        return shot


def run_tests(doc, layout=None):
    """Parses --binary and --plotref, runs the module's tests and exits with their verdict.

    `layout`, when given, is called first with the program's dialog
    templates (harness.dialog_templates), for the module to take the
    rectangles of the items it uses from them.
    """
    args, rest = harness.parse_test_args(doc)
    ProgramTestCase.binary = args.binary
    ProgramTestCase.plotref = args.plotref
    if layout:
        layout(harness.dialog_templates(args.plotref))
    harness.run_unittests(rest)
