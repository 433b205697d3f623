#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of what a blind user hears: Orca, Debian's screen reader,
runs beside Vibrelo in a real X session under Xvfb, on a private session bus,
and the test reads what Orca speaks from Orca's debug log. Keys go in through
XTEST as a user types them; Orca hears them through AT-SPI as on a desktop.

The program is started once and walked through in order, as a user would:
start-up, the File menu, the parameters dialog (Tab through all its stops,
the keys on a bar, Sync X & Y, OK), the animation dialog (Play, some seconds
of play, Stop, Tab round its stops) and the About box. Each step's speech is
kept, and the tests then judge the transcript, one behaviour each.

The transcript goes to the session's folder, and also to
$VIBRELO_TRANSCRIPT_DIR/desktop-orca.txt when that is set.

    test_screen_reader.py --binary build/debug/vibrelo

The test starts itself again under dbus-run-session and an interpreter with
pyatspi (python3-pyatspi) when needed.
"""

import math
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import desktop_support as ds  # noqa: E402
import harness  # noqa: E402
import orca_support  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"
TRANSCRIPT_NAME = "desktop-orca.txt"

# How long the animation plays, in real seconds: the time over which its
# chatter is counted, so it is not scaled to the machine.
PLAY_SECONDS = 5.0
# The most the program may say while playing: one line every this many seconds.
PLAY_LINE_INTERVAL = 2.0

# The parameters dialog's tab stops in order from its first, X Axis Period,
# by their names, with the value each bar shows at the opening.
BAR_DEFAULTS = {"Period": 2.5, "Mass": 1.0, "Damping": 0.8, "Phase": 0.0}
TAB_STOPS = [
    *((f"X Axis {value}", BAR_DEFAULTS[value]) for value in BAR_DEFAULTS),
    ("OK", None),
    ("Cancel", None),
    *((f"Y Axis {value}", BAR_DEFAULTS[value]) for value in BAR_DEFAULTS),
    ("Copy Down", None),
    ("Copy Up", None),
    ("Sync X & Y", None),
]

# The animation dialog's tab stops as its window reads: the weight above,
# then the buttons along the bottom row from the left.
ANIM_TAB_STOPS = ["Weight", "Rewind", "Stop", "Play", "Step", "Cancel"]

# The keys on X Axis Period, from 2.50 s at Tab's return to it: a line is
# 0.05 s, a page 0.5 s (Page Down moves right, towards the long periods),
# the ends 0 and 5 s; the bar's positions run from 0 to 100. Each row: the
# key, its name here, the value and the position it leaves.
BAR_KEYS = [
    ("Right", "Right", 2.55, 51),
    ("Next", "Page Down", 3.05, 61),
    ("Prior", "Page Up", 2.55, 51),
    ("End", "End", 5.0, 100),
    ("Home", "Home", 0.0, 0),
]
# Under Sync, Right from 0 s moves both periods to 0.05 s, position 1.
SYNCED_VALUE = 0.05
SYNCED_POSITION = 1

# A number as spoken: digits, perhaps with decimals, not part of a word; a
# full stop after it ends the sentence.
NUMBER = re.compile(r"(?<![\w.])-?\d+(?:\.\d+)?(?!\w|\.\d)")


def numbers(text):
    return NUMBER.findall(text)


def is_value(token, value, bare_too=False):
    """The spoken number is `value`, with its decimals (or without, if `bare_too`)."""
    if "." not in token and not bare_too:
        return False
    return math.isclose(float(token), value, abs_tol=1e-9)


def bare_positions(text, position):
    """The times the bar's position is spoken as a bare number."""
    return [t for t in numbers(text) if "." not in t and int(t) == position]


class OrcaLogTest(unittest.TestCase):
    """What is read as spoken from Orca's debug log, in the forms its releases write."""

    def test_spoken_lines_are_read_from_the_log(self):
        for form, log, spoken in [
            (
                "Orca 43: time stamp, text, voice settings",
                "07:08:01.896435 - SPEECH OUTPUT: 'left alt ' {'established': False}\n"
                "07:08:01.897783 - SPEECH DISPATCHER: Speaking '<speak>left alt </speak>'\n"
                "07:08:01.898136 - TOTAL PROCESSING TIME: 0.0476\n",
                ["left alt "],
            ),
            (
                "a voice other than the default, and quotes inside the text",
                "07:09:00.1 - SPEECH OUTPUT: 'it's 'X' now' voice=uppercase{'average-pitch': 7.0}\n",
                ["it's 'X' now"],
            ),
            (
                "a text over two lines, the second indented under the time stamp",
                "07:09:00.2 - SPEECH OUTPUT: 'Copyright (C) 2026\n                  The Vibrelo developers' {}\n"
                "07:09:00.3 - SPEECH OUTPUT: '2.55 seconds' {}\n",
                ["Copyright (C) 2026\nThe Vibrelo developers", "2.55 seconds"],
            ),
            (
                "without time stamp or voice, and in double quotes",
                "SPEECH OUTPUT: 'slower'\nSPEECH OUTPUT: \"Sync X & Y check box\"\n",
                ["slower", "Sync X & Y check box"],
            ),
            (
                "no speech: events and the speech server's own lines",
                "07:08:01.9 - EVENT MANAGER: focus: for [menu item | Exit F3]\n"
                "07:08:01.9 - SPEECH DISPATCHER: Speaking 'Exit F3'\n",
                [],
            ),
        ]:
            with self.subTest(form=form):
                self.assertEqual(orca_support.spoken_lines(log), spoken)

    def test_a_text_still_being_written_is_left_for_the_next_read(self):
        lines = ["07:09:00.1 - SPEECH OUTPUT: 'done' {}", "07:09:00.2 - SPEECH OUTPUT: 'Copyright (C) 2026"]
        self.assertEqual(orca_support.read_speech(lines, complete=False), (["done"], 1))
        lines.append("                  The Vibrelo developers' {}")
        self.assertEqual(orca_support.read_speech(lines[1:], complete=False),
                         (["Copyright (C) 2026\nThe Vibrelo developers"], 2))


class WalkTests:
    """The tests that judge the program's walk and the page's alike; a
    WalkedTest whose walk keeps the steps they name takes them in."""

    def assert_value_once(self, step, value, position, bare_too=False):
        """The bar's new value is spoken once, with its decimals, and its bare position never."""
        tokens = numbers(step.text())
        values = [t for t in tokens if is_value(t, value, bare_too)]
        if len(values) != 1:
            self.fail_on(step, f"the value {value:.2f} is spoken {len(values)} times, not once")
        if position != value and bare_positions(step.text(), position):
            self.fail_on(step, f"the bar's position {position} is spoken")

    def assert_tab_stops_heard(self, role, what):
        """Tab speaks each stop's name, and a bar's role (`role`, a pattern) and value with its decimals."""
        for stop, value in TAB_STOPS[1:] + TAB_STOPS[:1]:
            with self.subTest(stop=stop):
                step = self.step(f"Tab to {stop}")
                self.assert_heard(step, rf"(?<!\w){re.escape(stop)}(?!\w)", f"the name {stop!r}")
                if value is None:
                    continue
                self.assert_heard(step, role, what)
                if not any(is_value(t, value) for t in numbers(step.text())):
                    self.fail_on(step, f"the value {value:.2f} is not spoken with its decimals")

    # ---- the tests

    def test_an_opened_dialog_speaks_its_title_and_focus(self):
        for name, title, focus in [
            ("parameters dialog", PARMS_TITLE, "X Axis Period"),
            ("animation dialog", ANIM_TITLE, "Play"),
        ]:
            with self.subTest(dialog=name):
                step = self.step(name)
                self.assert_heard(step, re.escape(title), f"the title {title!r}")
                self.assert_heard(step, rf"\b{re.escape(focus)}\b", f"the focused control {focus!r}")

    def test_the_about_box_speaks_its_text(self):
        step = self.step("About box")
        self.assert_heard(step, r"\bCopyright\b", "the copyright line")
        self.assert_heard(step, r"\bThanks\b", "the focused button, Thanks!")

    def test_each_key_on_a_bar_speaks_the_new_value_once(self):
        for _, name, value, position in BAR_KEYS:
            with self.subTest(key=name):
                # At the ends the value is a whole number of seconds, and may be spoken so.
                self.assert_value_once(self.step(f"{name} on X Axis Period"), value, position,
                                       bare_too=value == int(value))

    def test_under_sync_a_key_on_x_speaks_the_x_value(self):
        step = self.step("Right on X Axis Period under Sync")
        # The Y period follows; whether it is heard too is left open (the
        # transcript shows it), but the X value must be.
        if not any(is_value(t, SYNCED_VALUE) for t in numbers(step.text())):
            self.fail_on(step, f"the X value {SYNCED_VALUE:.2f} is not spoken")
        if bare_positions(step.text(), SYNCED_POSITION):
            self.fail_on(step, f"the bar's position {SYNCED_POSITION} is spoken")

    def test_the_animation_tabs_as_its_row_reads_and_the_weight_tells_the_time(self):
        step = self.step("Shift+Tab to Weight")
        self.assert_heard(step, r"\bWeight\b", "the weight's name")
        self.assert_heard(step, r"Stopped at \d+\.\d+ seconds", "the time the run stopped at")
        self.assert_heard(step, r"\bThe weight stands\b", "where the weight stands")
        for stop in ANIM_TAB_STOPS[1:] + ANIM_TAB_STOPS[:1]:
            with self.subTest(stop=stop):
                step = self.step(f"Tab in the animation to {stop}")
                self.assert_heard(step, rf"(?<!\w){re.escape(stop)}(?!\w)", f"the name {stop!r}")


class ScreenReaderTest(WalkTests, orca_support.WalkedTest):
    """The program, started once with Orca beside it and walked through in
    setUpClass; each test judges one behaviour in the transcript."""

    TRANSCRIPT_NAME = TRANSCRIPT_NAME
    # Qt's core library and AT-SPI speak for the program.
    PACKAGES = ("libqt6core6*", "at-spi2-core")
    program = None

    @classmethod
    def start_subject(cls):
        a11y.program_environment(cls.session)

    @classmethod
    def close_subject(cls):
        if cls.program is not None:
            cls.program.kill()
            cls.program = None

    @classmethod
    def subject(cls):
        return "Vibrelo on the desktop"

    # ---- the walk through the program

    @classmethod
    def record(cls, name, *keys, activates=False):
        """Types the keys and keeps what is spoken once speech has settled.

        `activates`: the keys give the main window the focus back, and it is
        left alone for a moment afterwards.
        """
        lines, started = cls.listen(*keys)
        return cls.keep_step(orca_support.Step(name, list(keys), lines, time.monotonic() - started), started, activates)

    @classmethod
    def walk_through(cls):
        session = cls.session
        # Orca runs before the program starts, as on a user's desktop.
        mark = cls.greeting()
        cls.program = harness.Program(session, ARGS.binary)
        main = session.wait_for_window(TITLE_REGEX, process=cls.program.process)
        session.focus(main)  # the one focus a window manager gives: to the new main window
        started = time.monotonic()
        cls.reader.wait_for(lambda lines: lines, mark)
        cls.keep_step(orca_support.Step("start-up", [], cls.reader.settle(mark), time.monotonic() - started), started,
                      activates=True)

        cls.record("File menu", "alt+f")
        if not cls.steps[-1].said:
            # Orca heard only its echo: on a loaded machine the window was
            # still being activated and the menu opened and closed at once
            # (see ACTIVATION_SETTLE). A user waits and presses again.
            cls.steps.pop()
            time.sleep(harness.scaled(orca_support.ACTIVATION_SETTLE))
            cls.record("File menu", "alt+f")
        cls.record("File menu closed", "Escape")

        cls.record("parameters dialog", "F6")
        for stop, _ in TAB_STOPS[1:] + TAB_STOPS[:1]:
            cls.record(f"Tab to {stop}", "Tab")
        for key, name, _, _ in BAR_KEYS:
            cls.record(f"{name} on X Axis Period", key)
        cls.record("Shift+Tab to Sync X & Y", "shift+Tab")
        cls.record("Space on Sync X & Y", "space")
        cls.record("Tab back to X Axis Period", "Tab")
        cls.record("Right on X Axis Period under Sync", "Right")
        cls.record("OK", "Return", activates=True)

        cls.record("animation dialog", "F5")
        mark = cls.reader.mark()
        started = time.monotonic()
        ds.type_keys(session, "Return")
        time.sleep(max(0.0, PLAY_SECONDS - (time.monotonic() - started)))
        cls.steps.append(orca_support.Step("Play, and 5 s of play", ["Return"], cls.reader.spoken_since(mark),
                                           time.monotonic() - started))
        cls.record("Shift+Tab to Stop", "shift+Tab")
        cls.record("Space on Stop", "space")
        # The stops as the row reads, from the weight, whose words give the
        # time the run stopped at.
        cls.record("Shift+Tab to Rewind", "shift+Tab")
        cls.record("Shift+Tab to Weight", "shift+Tab")
        for stop in ANIM_TAB_STOPS[1:] + ANIM_TAB_STOPS[:1]:
            cls.record(f"Tab in the animation to {stop}", "Tab")
        cls.record("animation dialog closed", "Escape", activates=True)

        cls.record("About box", "alt+f", "b")
        cls.record("Thanks!", "Return", activates=True)

    # ---- the tests

    def test_start_up_speaks_the_main_window(self):
        self.assert_heard(self.step("start-up"), r"\bVibrelo\b", "the window's name")

    def test_the_file_menu_speaks_its_first_item(self):
        # Also the proof that the keys typed reach Orca at all.
        self.assert_heard(self.step("File menu"), r"\bExit\b", "the File menu's first item, Exit")

    def test_tab_speaks_each_stop_and_a_bar_its_role_and_value(self):
        self.assert_tab_stops_heard(r"\b(slider|scroll ?bar)\b", "the role (slider or scroll bar)")

    def test_playing_speaks_at_most_a_line_every_two_seconds(self):
        step = self.step("Play, and 5 s of play")
        # The key's own answer ("Playing.", where the reader is told it) is
        # not the run speaking by itself.
        by_itself = [line for line in step.said if not re.match(r"\s*Playing\b", line)]
        allowed = math.floor(step.seconds / PLAY_LINE_INTERVAL) + 1
        if len(by_itself) > allowed:
            self.fail_on(step, f"{len(by_itself)} lines in {step.seconds:.1f} s of play, more than {allowed}")


if __name__ == "__main__":
    orca_support.run_on_private_bus()
    harness.run_tests(__doc__, globals(), plotref=False)
