#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of a lost display: the program runs in its own Xvfb,
which the test kills while the program is idle, has both dialogs open, is
animating, or shows the About box. Each time the program must end with one
line on standard error and status 1: no crash, no core file.

A display lost beside another takes nothing of the other with it: the
program there keeps running and answering keys.

    test_lost_display.py --binary build/debug/vibrelo
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
EXIT_TIMEOUT = 20


class DisplayTestCase(harness.SessionTestCase):
    def open_window(self, keys, what):
        before = set(ds.visible_windows(self.session, self.program.pid))
        ds.type_keys(self.session, *keys)
        window = ds.wait_for_new_window(self.session, self.program.pid, before)
        self.assertIsNotNone(window, f"{what} opened no window")
        return window


class LostDisplayTest(DisplayTestCase):
    def test_the_program_ends_with_status_1_in_every_state(self):
        states = {
            "idle": [],
            "both dialogs open": [(["F6"], "F6"), (["F5"], "F5")],
            # Play is the animation dialog's default button.
            "animating": [(["F5"], "F5"), (["Return"], "play")],
            "About box open": [(["alt+f", "b"], "Alt+F, B")],
        }
        for state, steps in states.items():
            with self.subTest(state):
                if self.session.xvfb.poll() is not None:  # the last case's server is gone
                    self.session.close()
                    if not self.keep_artifacts:
                        shutil.rmtree(self.session.tmpdir, ignore_errors=True)
                    self.session = harness.XSession()
                self.program = harness.Program(self.session, ARGS.binary)
                main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
                self.session.focus(main)
                window = main
                for keys, what in steps:
                    if what == "play":
                        before = self.session.screenshot(window)
                        ds.type_keys(self.session, *keys)
                        moving = ds.wait_until(lambda: self.session.screenshot(window).data != before.data, 10)
                        self.assertTrue(moving, "play did not start the animation")
                    else:
                        window = self.open_window(keys, what)
                display = self.session.display
                self.session.xvfb.kill()
                self.session.xvfb.wait()
                self.assert_exits_cleanly(
                    f"the loss of the display ({state})",
                    status=1,
                    stderr=[f"vibrelo: lost the connection to the display {display}"],
                    timeout=EXIT_TIMEOUT,
                )


class DisplayBesideTest(DisplayTestCase):
    def test_a_display_lost_beside_this_one_leaves_it_alone(self):
        other = harness.XSession()
        self.addCleanup(shutil.rmtree, other.tmpdir, True)
        self.addCleanup(other.close)
        self.program = harness.Program(self.session, ARGS.binary)
        main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
        theirs = harness.Program(other, ARGS.binary)
        self.addCleanup(theirs.kill)
        other.wait_for_window(TITLE_REGEX, process=theirs.process)

        other.xvfb.kill()
        other.xvfb.wait()
        fault = harness.exit_fault(
            theirs,
            "the loss of the display beside",
            status=1,
            stderr=[f"vibrelo: lost the connection to the display {other.display}"],
            timeout=EXIT_TIMEOUT,
        )
        self.assertIsNone(fault, fault)
        with self.assertRaises(harness.HarnessError):
            other.run("xprop", "-root")

        # This program still runs on its display and still takes keys.
        self.assertIsNone(self.program.process.poll(), "the program here ended with the display beside")
        self.session.focus(main)
        self.open_window(["F6"], "F6 after the display beside was lost")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals(), plotref=False)
