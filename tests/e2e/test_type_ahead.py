#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Type-ahead into a program that is busy: the real program under its own
Xvfb is stopped (SIGSTOP), Alt+F, B, Alt+F, B is typed into its main window,
and then it goes on (SIGCONT). The first About command opens the About box;
the second, taken from the queue while that box runs, is meant for the main
window the box disables and is dropped, so exactly one About box opens.
Esc closes it, and F3 then ends the program with exit code 0.

    test_type_ahead.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402
import monkey_support  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
# Limits on an idle machine; each use scales them to the machine as it is.
WINDOW_TIMEOUT = 10
# How long the windows must stay as they are before they count as settled.
SETTLE = 1.0


def about_boxes(windows):
    """The About boxes among `windows`: it has no title, so Qt gives it the program's name."""
    return [
        w
        for w in windows
        if not w.menu
        and w.title is not None
        and not w.title.endswith(harness.TITLE_SUFFIX)
        and w.title not in ("Damped Oscillation Parameters", "Oscillation Animation")
    ]


class TypeAheadTest(harness.SessionTestCase):
    def settled_windows(self, lister):
        """The program's windows once they have stayed the same for SETTLE seconds (scaled)."""
        deadline = time.monotonic() + harness.scaled(WINDOW_TIMEOUT)
        last, since = None, time.monotonic()
        while True:
            now = sorted((w.id, w.title, w.menu) for w in lister.windows())
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= harness.scaled(SETTLE):
                return lister.windows()
            if time.monotonic() > deadline:
                self.fail_with(f"the program's windows did not settle: {last}")
            time.sleep(0.1)

    def test_second_about_typed_ahead_is_dropped(self):
        self.program = harness.Program(self.session, ARGS.binary)
        main = self.session.wait_for_window(
            TITLE_REGEX, process=self.program.process, timeout=harness.scaled(WINDOW_TIMEOUT)
        )
        self.session.focus(main)
        if not ds.wait_for_focus(self.session, main, timeout=harness.scaled(WINDOW_TIMEOUT)):
            self.fail_with("the main window did not take the focus")
        lister = monkey_support.WindowLister(self.session, self.program.pid)
        self.assertEqual(about_boxes(self.settled_windows(lister)), [])

        os.kill(self.program.pid, signal.SIGSTOP)
        try:
            ds.type_keys(self.session, "alt+f", "b", "alt+f", "b")
        finally:
            os.kill(self.program.pid, signal.SIGCONT)

        if not ds.wait_until(lambda: about_boxes(lister.windows()), harness.scaled(WINDOW_TIMEOUT)):
            self.fail_with("no About box opened")
        boxes = about_boxes(self.settled_windows(lister))
        self.assertEqual(len(boxes), 1, f"About boxes open: {boxes}")

        ds.type_keys(self.session, "Escape")
        if not ds.wait_gone(self.session, self.program.pid, boxes[0].id, timeout=harness.scaled(WINDOW_TIMEOUT)):
            self.fail_with("Esc did not close the About box")
        self.assertEqual(about_boxes(self.settled_windows(lister)), [], "a second About box came up")

        self.session.key(main, "F3")
        self.assert_exits_cleanly("F3")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals())
