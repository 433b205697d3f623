#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo driven by the keyboard alone, in a real X
session under Xvfb.

Xvfb runs no window manager, so nobody but the program itself moves the
keyboard focus: a dialog that comes up must take the keys, and the main
window must get them back when it goes. Only the very first focus, on the
main window, is given as a window manager would give it. Every key is typed
through XTEST into whatever window has the focus.

What the keys did is read from the screen: the main window's plot against
the reference rendering (a parameter change shows as a different plot), the
dialogs coming and going, and the animation's red weight.

    test_keyboard.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
PICTURE_TIMEOUT = 5


class KeyboardTest(harness.SessionTestCase):
    def setUp(self):
        super().setUp()
        self.references = {}

    # ---- helpers

    def start(self):
        self.program = harness.Program(self.session, ARGS.binary)
        self.main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
        # The one focus a window manager gives: to the new main window.
        self.session.focus(self.main)
        if not ds.wait_for_focus(self.session, self.main):
            self.fail_with("the main window did not take the focus")
        self.assert_plot_is_reference("at the start")

    def reference(self, width, height):
        if (width, height) not in self.references:
            self.references[(width, height)] = harness.render_reference(
                ARGS.plotref, width, height, self.session.tmpdir
            )
        return self.references[(width, height)]

    def client_picture(self):
        """The main window's client area as it shows now, once painting has settled."""
        time.sleep(0.3)
        shot = ds.settled_screenshot(self.session, self.main)
        rect = harness.find_client_area(shot, self.reference(320, 240).colours())
        return shot.crop(*rect)

    def save(self, image, label):
        self.keep_artifacts = True
        path = os.path.join(self.session.tmpdir, label + ".png")
        image.save(path)
        return path

    def assert_plot_is_reference(self, when):
        """The plot shows the default parameters, as vibrelo_plotref draws them."""
        matched, shot, rect, client, reference = harness.wait_for_picture(
            self.session, self.main, ARGS.plotref, self.session.tmpdir, timeout=PICTURE_TIMEOUT
        )
        if not matched:
            path = self.save(shot, "not-reference")
            self.fail_with(f"{when}: the plot does not show the default parameters (see {path})")

    def assert_plot_still(self, picture, when):
        """The plot shows `picture`, at a moment when nothing should have changed it.

        The picture is taken once painting has settled, so that a change on
        its way to the screen is not missed by comparing too early.
        """
        client = self.client_picture()
        if client.data != picture.data:
            self.save(picture, "expected")
            path = self.save(client, "changed")
            self.fail_with(f"{when}: the plot changed (see {path})")

    def wait_for_plot_other_than(self, *pictures, what):
        """Waits until the plot differs from each of `pictures`; returns it."""
        found = ds.wait_until(
            lambda: (lambda c: c if all(c.data != p.data for p in pictures) else None)(self.client_picture()),
            PICTURE_TIMEOUT,
        )
        if found is None:
            self.fail_with(f"{what}: the plot did not change")
        return found

    def wait_for_plot(self, picture, what):
        if ds.wait_until(lambda: self.client_picture().data == picture.data, PICTURE_TIMEOUT) is None:
            self.fail_with(f"{what}: the plot did not come back to the earlier picture")

    def open_with(self, keys, what):
        """Types `keys` and waits for a new window of the program, which must take the keys."""
        before = ds.visible_windows(self.session, self.program.pid)
        ds.type_keys(self.session, *([keys] if isinstance(keys, str) else keys))
        window = ds.wait_for_new_window(self.session, self.program.pid, before)
        if window is None:
            self.fail_with(f"{what}: no new window came up")
        if not ds.wait_for_focus(self.session, window):
            self.fail_with(f"{what}: the new window did not take the keyboard focus")
        return window

    def close_with(self, window, keys, what):
        """Types `keys` and waits until `window` is gone and the main window has the keys again."""
        ds.type_keys(self.session, *keys)
        if not ds.wait_gone(self.session, self.program.pid, window):
            self.fail_with(f"{what}: the window is still on the screen")
        if not ds.wait_for_focus(self.session, self.main):
            self.fail_with(f"{what}: the main window did not get the keyboard focus back")

    def weight(self, dialog):
        return ds.red_box(self.session.screenshot(dialog))

    def click_x_period_bar(self, parms):
        ds.click_x_period_bar(self.session, parms, ARGS.plotref)

    # ---- tests

    def test_a_whole_run_by_keyboard(self):
        self.start()

        # The parameters dialog comes and goes by its keys. With the default
        # parameters none of them shows in the plot: OK keeps every value
        # whose bar did not move, a mass of 1.0 too.
        for keys, what in [
            (["Escape"], "Esc"),
            (["alt+c"], "Alt+C"),
            # The X axis's four bars, OK, then Cancel.
            (["Tab"] * 5 + ["Return"], "Tab to Cancel, Enter"),
            (["Return"], "Enter (OK, the default button)"),
            (["alt+o"], "Alt+O"),
        ]:
            parms = self.open_with("F6", "F6")
            self.close_with(parms, keys, f"{what} in the parameters dialog")
        self.assert_plot_still(self.reference(640, 480), "after the parameters dialog")

        # The animation: every button has its own effect on the weight, so
        # the focus is seen to move. Its tab stops follow the screen: the
        # weight, rewind, stop, play, step, Cancel; the focus starts on play.
        anim = self.open_with("F5", "F5")
        start = self.weight(anim)
        self.assertIsNotNone(start, "the animation shows its weight")

        # Tab goes to step; Enter presses the focused button: one step.
        ds.type_keys(self.session, "Tab", "Return")
        stepped = ds.wait_until(lambda: (lambda w: w if w != start else None)(self.weight(anim)), PICTURE_TIMEOUT)
        if stepped is None:
            self.fail_with("Tab, Enter (step) did not move the weight")
        time.sleep(0.4)
        self.assertEqual(self.weight(anim), stepped, "one step, then the weight stands")

        # Shift+Tab back to play; Space runs the animation.
        ds.type_keys(self.session, "shift+Tab", "space")
        if ds.wait_until(lambda: self.weight(anim) not in (start, stepped), PICTURE_TIMEOUT) is None:
            self.fail_with("Shift+Tab, Space (play) did not set the weight moving")
        # Shift+Tab to stop, Enter.
        ds.type_keys(self.session, "shift+Tab", "Return")
        time.sleep(0.3)
        stopped = self.weight(anim)
        time.sleep(0.4)
        self.assertEqual(self.weight(anim), stopped, "Shift+Tab, Enter (stop) stops the weight")
        # Shift+Tab to rewind, Space: back at the start.
        ds.type_keys(self.session, "shift+Tab", "space")
        if ds.wait_until(lambda: self.weight(anim) == start, PICTURE_TIMEOUT) is None:
            self.fail_with("Shift+Tab, Space (rewind) did not bring the weight back to its start")
        self.close_with(anim, ["alt+c"], "Alt+C in the animation dialog")

        # The About box from the File menu by its mnemonics; its button by
        # its own, then Esc.
        about = self.open_with(["alt+f", "b"], "Alt+F, B")
        self.close_with(about, ["alt+t"], "Alt+T in the About box")
        about = self.open_with(["alt+f", "b"], "Alt+F, B")
        self.close_with(about, ["Escape"], "Esc in the About box")

        # The main window's keys work from a dialog: F3 ends the run.
        self.open_with("F5", "F5")
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly("F3 in the animation dialog")

    def test_menu_mnemonics_reach_every_command(self):
        self.start()
        parms = self.open_with("alt+p", "Alt+P (F6=Parms)")
        self.close_with(parms, ["alt+c"], "Alt+C")
        anim = self.open_with("alt+a", "Alt+A (F5=Animate)")
        self.close_with(anim, ["Escape"], "Esc in the animation dialog")
        ds.type_keys(self.session, "alt+f", "x")
        self.assert_exits_cleanly("Alt+F, X (File, Exit)")

    def test_a_focused_scroll_bar_answers_the_keys(self):
        self.start()
        parms = self.open_with("F6", "F6")
        self.click_x_period_bar(parms)

        # End goes to the bar's last position, the longest period; Home to
        # the first, a period of 0, where the X axis has no curve to draw
        # and the plot shows the Y axis alone, as at the start (where it
        # covers the X axis's equal curve).
        ds.type_keys(self.session, "End")
        last = self.wait_for_plot_other_than(self.reference(640, 480), what="End")
        ds.type_keys(self.session, "Home")
        self.wait_for_plot(self.reference(640, 480), "Home after End")
        ds.type_keys(self.session, "End")
        self.wait_for_plot(last, "End after Home")

        # A line each way, a page each way: back where they started.
        ds.type_keys(self.session, "Left")
        line = self.wait_for_plot_other_than(last, self.reference(640, 480), what="Left")
        ds.type_keys(self.session, "Right")
        self.wait_for_plot(last, "Right after Left")
        ds.type_keys(self.session, "Prior")
        self.wait_for_plot_other_than(last, line, self.reference(640, 480), what="Page Up")
        ds.type_keys(self.session, "Next")
        self.wait_for_plot(last, "Page Down after Page Up")

        # From the bar, Tab goes through the other three X bars to the first
        # push button (OK) and one more to Cancel, which puts the parameters
        # of the opening back; OK would have kept the change.
        self.close_with(parms, ["Tab"] * 5 + ["Return"], "Tab five times to Cancel, Enter")
        self.assert_plot_is_reference("after Cancel")
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly("F3")

    def test_keys_press_the_buttons_they_name_after_a_scroll(self):
        self.start()
        ways_to_cancel = [
            (["alt+c"], "Alt+C"),
            # Backward from the bar: the last tab stop (the check box), the
            # two copy buttons, the Y axis's four bars, then Cancel.
            (["shift+Tab"] * 8 + ["Return"], "Shift+Tab eight times to Cancel, Enter"),
        ]
        for keys, what in ways_to_cancel:
            parms = self.open_with("F6", "F6")
            self.click_x_period_bar(parms)
            ds.type_keys(self.session, "End")
            self.wait_for_plot_other_than(self.reference(640, 480), what="End")
            self.close_with(parms, keys, what)
            self.assert_plot_is_reference(f"after {what}")

        # OK, by Enter from the bar or Alt+O, keeps the change; Esc closes
        # without putting anything back. Each round moves the bar to the
        # other end, so that each change shows.
        shown = self.reference(640, 480)
        # Home gives a period of 0, whose X axis draws nothing: the plot of
        # the Y axis alone, which looks as the start; so End comes first.
        rounds = [("End", ["Return"], "Enter (OK)"), ("Home", ["alt+o"], "Alt+O"), ("End", ["Escape"], "Esc")]
        for end, keys, what in rounds:
            parms = self.open_with("F6", "F6")
            self.click_x_period_bar(parms)
            ds.type_keys(self.session, end)
            shown = self.wait_for_plot_other_than(shown, what=end)
            self.close_with(parms, keys, what)
            self.assert_plot_still(shown, f"after {what}")
            # Cancel with nothing changed puts back what the dialog opened with.
            parms = self.open_with("F6", "F6")
            self.close_with(parms, ["alt+c"], "Alt+C")
            self.assert_plot_still(shown, f"after {what}, then F6 and Alt+C")
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly("F3")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals())
