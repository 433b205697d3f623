# SPDX-License-Identifier: MIT
"""What the monkey test needs beyond harness.py: the program's windows with
their place, size, title and kind in a few X requests, and batches of
xdotool commands run as one process, so that many thousands of inputs take
minutes rather than hours.
"""

import re

import harness
import xlib

# _NET_WM_WINDOW_TYPE values Qt gives the windows of an open menu.
MENU_TYPES = ("_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")


def request_close(session, window):
    """harness's close request, with X errors (a window that has gone) ignored."""
    xlib.ignore_errors()
    session.request_close(window)


class Window:
    def __init__(self, wid, x, y, width, height):
        self.id = wid
        self.x, self.y, self.width, self.height = x, y, width, height
        self.title = None  # None when it could not be read
        self.menu = False

    def __repr__(self):
        return f"<{self.id} {self.title!r} {self.width}x{self.height}+{self.x}+{self.y}{' menu' if self.menu else ''}>"


class WindowLister:
    """The visible windows of one process; a window's kind is asked once."""

    def __init__(self, session, pid):
        self.session = session
        self.pid = pid
        self._menu = {}

    def _search(self, *command):
        args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", "", *command]
        return self.session.run(*args, check=False).decode(errors="replace")

    def windows(self):
        geometry = self._search("getwindowgeometry", "--shell", "%@")
        found = []
        current = {}
        for line in geometry.splitlines():
            key, _, value = line.partition("=")
            current[key] = value
            if key == "SCREEN":
                try:
                    found.append(
                        Window(int(current["WINDOW"]), int(current["X"]), int(current["Y"]),
                               int(current["WIDTH"]), int(current["HEIGHT"]))
                    )
                except (KeyError, ValueError):
                    pass
                current = {}
        if not found:
            return found
        # One name a line, in the order of the search; a window that went in
        # between leaves the names unmatched, and then none is trusted.
        names = self._search("getwindowname", "%@").split("\n")
        if names and names[-1] == "":
            names.pop()
        if len(names) == len(found):
            for w, name in zip(found, names):
                w.title = name
        for w in found:
            w.menu = self._is_menu(w.id)
        return found

    def _is_menu(self, wid):
        if wid not in self._menu:
            out = self.session.run("xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE", check=False).decode()
            self._menu[wid] = any(t in out for t in MENU_TYPES)
        return self._menu[wid]


class Batch:
    """xdotool commands chained into one run. A command on a window that has
    gone meanwhile ends the chain there; the inputs before it were sent."""

    def __init__(self, session):
        self.session = session
        self.args = []
        self.inputs = 0

    def add(self, *command, inputs=0):
        self.args.extend(str(a) for a in command)
        self.inputs += inputs

    def run(self, timeout=60):
        if not self.args:
            return True
        try:
            self.session.run("xdotool", *self.args, timeout=timeout, check=True)
            ok = True
        except harness.HarnessError as e:
            if re.search(r"did not finish", str(e)):
                raise
            ok = False
        self.args = []
        self.inputs = 0
        return ok
