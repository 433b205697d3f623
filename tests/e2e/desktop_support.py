# SPDX-License-Identifier: MIT
"""Helpers for the end-to-end tests that act as a keyboard user and look at
the program's windows: keys to whichever window has the focus, waiting for
windows and the focus, clicks, and the red weight of the animation.

Built on harness.py (XSession, Program, Image) and the same tools.
"""

import time

import harness

# Pure red, as the animation paints its weight.
WEIGHT_RED = (255, 0, 0)

# How long a window may take to come, go or take the focus, and a picture to
# settle, on an idle machine; scaled to the machine whenever used.
WINDOW_WAIT = 10
SETTLE_WAIT = 5

# The parameters dialog's template and its X period bar, by their ids.
IDD_PARMS = 256
IDC_PARM_XPERIOD = 258


def wait_until(predicate, timeout, interval=0.1):
    """Calls `predicate` until it returns something true; returns that, or None after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def focused_window(session):
    """The X window that has the input focus, or None (no window, or the pointer root)."""
    out = session.run("xdotool", "getwindowfocus", "-f", check=False).decode().strip()
    try:
        window = int(out)
    except ValueError:
        return None
    return window if window > 1 else None


def type_keys(session, *keys):
    """Types keys through XTEST into whatever window has the focus, as a user would.

    Unlike harness.XSession.key, this moves no focus: where the keys go is
    the program's doing.
    """
    session.run("xdotool", "key", "--delay", "60", *keys)


def visible_windows(session, pid):
    """The program's mapped windows, named or not."""
    out = session.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".*", check=False)
    return [int(w) for w in out.split()]


def wait_for_new_window(session, pid, before, timeout=None):
    """A window of the program that is mapped now and was not in `before`."""

    def new():
        fresh = [w for w in visible_windows(session, pid) if w not in before]
        return fresh[0] if fresh else None

    return wait_until(new, harness.scaled(WINDOW_WAIT) if timeout is None else timeout)


def wait_gone(session, pid, window, timeout=None):
    """True once `window` is no longer mapped."""
    timeout = harness.scaled(WINDOW_WAIT) if timeout is None else timeout
    return bool(wait_until(lambda: window not in visible_windows(session, pid), timeout))


def wait_for_focus(session, window, timeout=None):
    """True once `window` has the keyboard focus."""
    timeout = harness.scaled(WINDOW_WAIT) if timeout is None else timeout
    return bool(wait_until(lambda: focused_window(session) == window, timeout))


def window_origin(session, window):
    out = session.run("xdotool", "getwindowgeometry", "--shell", str(window)).decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def click(session, window, x, y):
    """A left click at (x, y) inside the window, counted from its top left."""
    session.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")


def click_x_period_bar(session, parms, plotref):
    """A click on the middle of the parameters dialog's X period bar, which gives the bar the focus.

    The middle is taken from the program's template, as fractions of the
    dialog's width and height from its top left; at the opening the bar's
    thumb stands there.
    """
    template = harness.dialog_templates(plotref)[IDD_PARMS]
    x, y, cx, cy = template.items[IDC_PARM_XPERIOD]
    units_cx, units_cy = template.size
    width, height = session.window_size(parms)
    click(session, parms, int(width * (x + cx / 2) / units_cx), int(height * (1 - (y + cy / 2) / units_cy)))


def settled_screenshot(session, window, timeout=None, interval=0.15):
    """A screenshot once two in a row agree: painting follows input asynchronously."""
    shot = session.screenshot(window)
    deadline = time.monotonic() + (harness.scaled(SETTLE_WAIT) if timeout is None else timeout)
    while True:
        time.sleep(interval)
        again = session.screenshot(window)
        if again.data == shot.data or time.monotonic() > deadline:
            return again
        shot = again


def red_box(image):
    """The weight: (left, top, right, bottom) of the pure red pixels, exclusive, or None.

    Raises HarnessError unless they fill that rectangle completely: the
    weight is one solid box with sharp edges.
    """
    red = bytes(WEIGHT_RED)
    left = top = None
    right = bottom = 0
    count = 0
    for y in range(image.height):
        row = image.row(y)
        xs = [x for x in range(image.width) if row[x * 3 : x * 3 + 3] == red]
        if not xs:
            continue
        count += len(xs)
        left = xs[0] if left is None else min(left, xs[0])
        right = max(right, xs[-1] + 1)
        top = y if top is None else top
        bottom = y + 1
    if left is None:
        return None
    if count != (right - left) * (bottom - top):
        raise harness.HarnessError(
            f"the red pixels do not form one solid box: {count} in {right - left}x{bottom - top} at ({left},{top})"
        )
    return left, top, right, bottom
