#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of what a blind user hears in Vibrelo's web page: Debian's
Chromium shows the page on a window of its own under Xvfb, with its
accessibility tree on, and Orca, Debian's screen reader, reads it over
AT-SPI on the test's private session bus, as it reads the desktop program
(test_screen_reader.py). The keys go in through XTEST as a user types them.

The page is served from the folder of a web build (`scripts/web.sh build`
makes build/web) on a free loopback port, and opened once and walked
through in the desktop test's order: the page loading, the File menu, the
parameters dialog (Tab through all its stops, the keys on a bar, Sync X & Y,
OK), the animation dialog (Play, some seconds of play, Stop, Tab round its
stops) and the About box. Each step's speech is kept, with what the X
period bar's value was before and after it, read over AT-SPI as Orca reads
it; the tests then judge the transcript, one behaviour each.

The transcript goes to the session's folder, and also to
$VIBRELO_TRANSCRIPT_DIR/page-orca.txt when that is set.

    test_page_screen_reader.py --page build/web

Without Orca or Chromium the test says it is skipped and passes. It starts
itself again under dbus-run-session and an interpreter with pyatspi
(python3-pyatspi) when needed.
"""

import argparse
import functools
import http.server
import math
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import desktop_support as ds  # noqa: E402
import harness  # noqa: E402
import orca_support  # noqa: E402
# The walk and the words a bar must be heard with are the desktop's.
import test_screen_reader as desktop  # noqa: E402

ARGS = None
TRANSCRIPT_NAME = "page-orca.txt"
PAGE_TITLE = "Vibrelo"
# The browser window's title once the page has given it its own.
WINDOW_REGEX = rf"^{PAGE_TITLE} - Chromium$"
PERIOD_BAR = "X Axis Period"
# The sentence the plot is described by, as the program words it.
PLOT_SENTENCE = re.compile(r"\bOver \d+ seconds, the X axis\b.*\bswings every\b", re.DOTALL)

# How long Chromium may take to show the page, and the program in it to
# describe its plot, on an idle machine.
LOAD_TIMEOUT = 60
# How long speech must stay quiet before the page counts as loaded: a
# second description of the plot would come within this.
LOAD_QUIET = 3.0
# How long the bar's value may take to follow a key, on an idle machine.
VALUE_TIMEOUT = 2.0

# How much later than its time Orca may speak a line, on an idle machine.
PLAY_JITTER = 0.5

# The roles a bar may have in Chromium's tree, by pyatspi's names.
BAR_ROLES = ("slider", "scroll bar")


def tools_missing():
    """Why this test cannot run here, or None."""
    for tool, package in (("chromium", "chromium"), ("orca", "orca")):
        if shutil.which(tool) is None:
            return f"{tool} is not installed ({package}; scripts/deps.sh test installs it)"
    return None


class PageStep(orca_support.Step):
    """One thing the user did, what was spoken after it, and the X period bar's value before and after."""

    def __init__(self, name, keys, lines, seconds, before=None, after=None):
        super().__init__(name, keys, lines, seconds)
        # A blank is what Orca says when its caret lands on a space: no word of the program's.
        self.said = [line for line in self.said if line.strip()]
        self.before = before
        self.after = after
        # When each line of `said` came, in seconds from the keys, where that is kept.
        self.said_at = None

    def notes(self):
        notes = []
        if self.said_at:
            notes.append("heard at " + ", ".join(f"{at:.1f}" for at in self.said_at) + " s")
        if self.before is not None or self.after is not None:
            notes.append(f"{PERIOD_BAR}: {_shown(self.before)} before, {_shown(self.after)} after")
        return notes


def _shown(value):
    return "not found" if value is None else f"{value:g}"


class PageServer:
    """The page's folder on a free port of 127.0.0.1, served by a thread of this process."""

    def __init__(self, folder):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)


class Browser:
    """Debian's Chromium on the session's display, its accessibility tree on, showing `url`.

    It keeps its profile, home, caches and keys in a folder of the session's
    (no keyring: the passwords it would keep stay in the profile), and runs
    in a process group of its own, which close() ends whole.
    """

    def __init__(self, session, url):
        self.dir = os.path.join(session.tmpdir, "chromium")
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        self.env = orca_support.home_environment(session.env, home)
        self.log = open(os.path.join(self.dir, "chromium.log"), "wb")
        width, height = harness.SCREEN.split("x")[:2]
        self.process = subprocess.Popen(
            ["chromium", f"--user-data-dir={os.path.join(self.dir, 'profile')}",
             # Its tree goes out over AT-SPI from the start, not only once a
             # reader has asked for it.
             "--force-renderer-accessibility",
             "--no-first-run", "--no-default-browser-check", "--password-store=basic",
             # Nothing but the page is fetched: no updates, no sign-in, no
             # suggestions.
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-gpu", "--window-position=0,0", f"--window-size={width},{height}",
             # Chromium refuses its sandbox to root.
             *(["--no-sandbox"] if os.geteuid() == 0 else []),
             url],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True,
        )

    def version(self):
        try:
            out = subprocess.run(["chromium", "--version"], env=self.env, capture_output=True, text=True,
                                 timeout=harness.scaled(harness.TOOL_TIMEOUT)).stdout
        except (OSError, subprocess.TimeoutExpired):
            return ""
        found = re.search(r"Chromium \d+(?:\.\d+)*", out)
        return found.group(0) if found else out.strip()

    def close(self):
        harness.end_group(self.process)
        self.log.close()


class PageTree:
    """The page as Chromium tells it over AT-SPI: the X period bar's value, as Orca reads it."""

    def __init__(self, timeout):
        self.timeout = timeout
        self._bar = None

    def _chromium(self):
        desktop_acc = a11y._atspi().Registry.getDesktop(0)
        return next((app for app in a11y.children(desktop_acc) if "chromium" in (app.name or "").lower()), None)

    def _find_bar(self):
        app = self._chromium()
        if app is None:
            return None
        for acc in a11y.descendants(app):
            if a11y.role(acc) in BAR_ROLES and a11y.name(acc) == PERIOD_BAR and a11y.is_showing(acc):
                return acc
        return None

    def bar_value(self):
        """The bar's value as its Value interface gives it, or None when no such bar is shown."""
        for _ in range(2):
            if self._bar is None:
                self._bar = a11y.wait_for(self._find_bar, self.timeout)
            if self._bar is None:
                return None
            try:
                if a11y.is_showing(a11y.fresh(self._bar)):
                    return a11y.value(self._bar)[0]
            except Exception:  # the object went away with its dialog
                pass
            self._bar = None
        return None

    def bar_range(self):
        """(minimum, maximum) of the bar, or None."""
        if self.bar_value() is None:
            return None
        return tuple(a11y.value(self._bar)[1:3])

    def wait_value_change(self, before, timeout):
        """The bar's value once it is not `before`, or what it is after `timeout` s."""
        value = a11y.wait_for(lambda: (lambda v: v if v is not None and v != before else None)(self.bar_value()),
                              timeout)
        return value if value is not None else self.bar_value()


class PageScreenReaderTest(desktop.WalkTests, orca_support.WalkedTest):
    """The page, opened once in Chromium with Orca beside it and walked
    through in setUpClass; each test judges one behaviour in the transcript."""

    TRANSCRIPT_NAME = TRANSCRIPT_NAME
    PACKAGES = ("at-spi2-core", "chromium")
    TRANSCRIPT_KEY = (
        "Each step: what was done (the keys typed), then each line Orca spoke;",
        f"'--' lines: the {PERIOD_BAR} bar's value over AT-SPI, before and after,",
        "and when the program's lines came while it played.",
    )
    step_class = PageStep
    server = None
    browser = None
    browser_version = ""

    @classmethod
    def start_subject(cls):
        cls.server = PageServer(os.path.abspath(ARGS.page))
        cls.tree = PageTree(harness.scaled(orca_support.ANSWER_TIMEOUT))

    @classmethod
    def close_subject(cls):
        if cls.browser is not None:
            cls.browser.close()
            cls.browser = None
        if cls.server is not None:
            cls.server.close()
            cls.server = None

    @classmethod
    def subject(cls):
        return f"Vibrelo's page in {cls.browser_version or 'Chromium'}"

    # ---- the walk through the page

    @classmethod
    def record(cls, name, *keys, activates=False, on_bar=False):
        """Types the keys and keeps what is spoken once speech has settled.

        `activates`: the keys give the main window the focus back, and it is
        left alone for a moment afterwards. `on_bar`: the keys are for the X
        period bar, whose value is read before and after them.
        """
        before = cls.tree.bar_value() if on_bar else None
        lines, started = cls.listen(*keys)
        after = cls.tree.wait_value_change(before, harness.scaled(VALUE_TIMEOUT)) if on_bar else None
        return cls.keep_step(PageStep(name, list(keys), lines, time.monotonic() - started, before, after), started,
                             activates)

    @classmethod
    def walk_through(cls):
        session = cls.session
        # Orca runs before the browser starts, as on a user's desktop.
        mark = cls.greeting()
        started = time.monotonic()
        cls.browser = Browser(session, cls.server.url)
        cls.browser_version = cls.browser.version()
        window = session.wait_for_window(WINDOW_REGEX, timeout=harness.scaled(LOAD_TIMEOUT),
                                         process=cls.browser.process)
        session.focus(window)  # the one focus a window manager gives: to the new window
        # Loaded once Orca says so (or reads the plot), and speech has then
        # stayed quiet long enough for a second description to have come.
        loaded = re.compile(r"Finished loading", re.IGNORECASE)
        cls.reader.wait_for(lambda lines: any(loaded.search(line) or PLOT_SENTENCE.search(line) for line in lines),
                            mark, harness.scaled(LOAD_TIMEOUT))
        lines = cls.reader.settle(mark, quiet=harness.scaled(LOAD_QUIET), timeout=harness.scaled(LOAD_TIMEOUT))
        cls.keep_step(PageStep("page load", [], lines, time.monotonic() - started), started, activates=True)

        cls.record("File menu", "alt+f")
        cls.record("File menu closed", "Escape")

        cls.record("parameters dialog", "F6")
        for stop, _ in desktop.TAB_STOPS[1:] + desktop.TAB_STOPS[:1]:
            cls.record(f"Tab to {stop}", "Tab", on_bar=stop == PERIOD_BAR)
        cls.range = cls.tree.bar_range()
        for key, name, _, _ in desktop.BAR_KEYS:
            cls.record(f"{name} on X Axis Period", key, on_bar=True)
        cls.record("Shift+Tab to Sync X & Y", "shift+Tab")
        cls.record("Space on Sync X & Y", "space")
        cls.record("Tab back to X Axis Period", "Tab", on_bar=True)
        cls.record("Right on X Axis Period under Sync", "Right", on_bar=True)
        cls.record("OK", "Return", activates=True)

        cls.record("animation dialog", "F5")
        cls.play()
        cls.record("Shift+Tab to Stop", "shift+Tab")
        cls.record("Space on Stop", "space")
        cls.record("Shift+Tab to Rewind", "shift+Tab")
        cls.record("Shift+Tab to Weight", "shift+Tab")
        for stop in desktop.ANIM_TAB_STOPS[1:] + desktop.ANIM_TAB_STOPS[:1]:
            cls.record(f"Tab in the animation to {stop}", "Tab")
        cls.record("animation dialog closed", "Escape", activates=True)

        # B once the menu is heard, as a listening user types it: until Orca
        # has presented the menu's item it stays in browse mode, where B is
        # its own jump to the next button.
        cls.record("File menu, for the About box", "alt+f")
        cls.record("About box", "b")
        cls.record("Thanks!", "Return", activates=True)

    @classmethod
    def play(cls):
        """Play, and what is spoken while it plays, each line with the time it came at."""
        mark = cls.reader.mark()
        started = time.monotonic()
        ds.type_keys(cls.session, "Return")
        heard = []
        while True:
            now = time.monotonic() - started
            lines = cls.reader.spoken_since(mark)
            heard += [now] * (len(lines) - len(heard))
            if now >= desktop.PLAY_SECONDS:
                break
            time.sleep(0.05)
        step = PageStep("Play, and 5 s of play", ["Return"], lines, now)
        step.said_at = [at for line, at in zip(lines, heard) if line in step.said]
        cls.steps.append(step)

    # ---- the tests

    def test_the_page_loads_with_its_name_and_the_plot_never_described_twice(self):
        # The plot's sentence is the picture's description, read where the
        # reader comes to it; no live region says it again as the page loads.
        step = self.step("page load")
        self.assert_heard(step, rf"\b{PAGE_TITLE}\b", "the page's name")
        described = [line for line in step.said if PLOT_SENTENCE.search(line)]
        if len(described) > 1:
            self.fail_on(step, f"the plot is described {len(described)} times")

    def test_the_file_menu_speaks_its_first_item(self):
        # Also the proof that Alt+F is the page's, not Chromium's own menu.
        self.assert_heard(self.step("File menu"), r"\bExit\b", "the File menu's first item, Exit")

    def test_tab_speaks_each_stop_and_a_bar_its_name_role_and_value(self):
        self.assert_tab_stops_heard(r"\bslider\b", "the role, slider")

    def test_the_keys_move_a_bar_without_orca_being_told_to_let_them_by(self):
        # In browse mode Orca keeps the arrows, Home and End for its own
        # reading; on a slider it lets them through to the page by itself.
        low, high = self.range or (None, None)
        for _, name, _, _ in desktop.BAR_KEYS:
            with self.subTest(key=name):
                step = self.step(f"{name} on X Axis Period")
                if step.before is None or step.after is None:
                    self.fail_on(step, f"no {PERIOD_BAR} bar is found in Chromium's tree")
                expected = {"Home": low, "End": high}.get(name)
                if expected is not None:
                    if step.after != expected:
                        self.fail_on(step, f"the bar is at {step.after:g} after {name}, not at its end {expected:g}")
                    continue
                rises = name in ("Right", "Page Down")
                moved = step.after > step.before if rises else step.after < step.before
                if not moved:
                    self.fail_on(step, f"the bar did not move {'up' if rises else 'down'} from {step.before:g}"
                                 f" ({step.after:g} after {name})")

    def test_playing_speaks_at_most_a_line_every_two_seconds(self):
        step = self.step("Play, and 5 s of play")
        with self.subTest(over="the whole play"):
            allowed = math.floor(step.seconds / desktop.PLAY_LINE_INTERVAL) + 1
            if len(step.said) > allowed:
                self.fail_on(step, f"{len(step.said)} lines in {step.seconds:.1f} s of play, more than {allowed}")
        with self.subTest(over="each two lines in a row"):
            # Orca may be late with a line, and the next then follows sooner.
            least = max(0.0, desktop.PLAY_LINE_INTERVAL - harness.scaled(PLAY_JITTER))
            times = step.said_at
            for (earlier, first), (later, second) in zip(zip(times, step.said), zip(times[1:], step.said[1:])):
                if later - earlier < least:
                    self.fail_on(step, f"{second!r} came {later - earlier:.1f} s after {first!r}, less than {least:.1f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the built page's folder (build/web)")
    args, rest = parser.parse_known_args()
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        parser.error(f"{args.page} holds no index.html (scripts/web.sh build makes build/web)")
    missing = tools_missing()
    if missing:
        harness.skip_for(missing)
    orca_support.run_on_private_bus()
    globals()["ARGS"] = args
    harness.run_unittests(rest)


if __name__ == "__main__":
    main()
