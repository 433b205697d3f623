#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo's parameters dialog in a real X session under Xvfb.

F6 opens "Damped Oscillation Parameters". Its scroll bars, buttons and check
box are worked with the real pointer, and what they do is seen in pixels: the
plot in the main window, and the dialog's own read-outs and bars, whose
pixels change exactly when what they show changes.

With the default parameters both axes are the same, so the dark blue Y curve
hides the dark red X curve everywhere: dark red shows exactly when the axes
differ.

    test_parameters.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as desk  # noqa: E402
import dialog_support as ds  # noqa: E402
import harness  # noqa: E402

PARMS_TITLE = "^Damped Oscillation Parameters$"
ANIM_TITLE = "^Oscillation Animation$"
IDD_PARMS = 256
IDD_ANIMATE = 281

# The items the tests use, by their ids in the templates; their rectangles
# (x, y, cx, cy, in dialog units) come from the program (layout below).
BAR_IDS = {
    "X period": 258,
    "X mass": 259,
    "X damping": 261,
    "X phase": 262,
    "Y period": 291,
    "Y mass": 292,
    "Y damping": 295,
    "Y phase": 294,
}
READOUT_IDS = {
    "X period": 270,
    "X mass": 272,
    "X damping": 274,
    "X phase": 275,
    "Y period": 300,
    "Y mass": 301,
    "Y damping": 302,
    "Y phase": 303,
}
IDC_PARM_OK, IDC_PARM_CANCEL, IDC_PARM_SYNC, IDC_ANIM_VIEW = 276, 277, 312, 282
PARMS_SIZE = ANIM_SIZE = BARS = READOUTS = OK = CANCEL = SYNC = ANIM_VIEW = None


def layout(templates):
    """The sizes and rectangles the tests use, from the program's own templates."""
    global PARMS_SIZE, ANIM_SIZE, BARS, READOUTS, OK, CANCEL, SYNC, ANIM_VIEW
    parms, anim = templates[IDD_PARMS], templates[IDD_ANIMATE]
    PARMS_SIZE, ANIM_SIZE = parms.size, anim.size
    BARS = {name: parms.items[i] for name, i in BAR_IDS.items()}
    READOUTS = {name: parms.items[i] for name, i in READOUT_IDS.items()}
    OK, CANCEL, SYNC = (parms.items[i] for i in (IDC_PARM_OK, IDC_PARM_CANCEL, IDC_PARM_SYNC))
    ANIM_VIEW = anim.items[IDC_ANIM_VIEW]


# A run's swing shrinks to a few pixels after about five seconds, so only a
# weight that holds still before then shows that something stopped it.
STOP_PROOF_DEADLINE = 5.0


class ParametersDialogTest(ds.ProgramTestCase):
    # ---- the dialog

    def open_parms(self):
        self.dialog, self.layout = self.open_dialog("F6", PARMS_TITLE, PARMS_SIZE)
        return self.dialog_held("after opening")

    def shoot(self):
        return self.session.screenshot(self.dialog)

    def dialog_held(self, what):
        ds.park_pointer(self.session)
        return self.held(self.shoot, what)

    def plot_held(self, what):
        return self.held(self.client, what)

    def reference(self, *positions):
        """The plot for the client's size with the given bar positions, from the reference renderer."""
        _, _, width, height = self.client_rect
        path = os.path.join(self.session.tmpdir, "plotref-" + "-".join(positions).replace(",", "_") + ".ppm")
        subprocess.run([self.plotref, str(width), str(height), path, *positions], check=True, timeout=30)
        return harness.Image.load(path)

    def bar(self, name):
        return self.layout.rect(*BARS[name])

    def arrow(self, name, side):
        """The middle of a bar's left or right arrow: a square at each end in every common style."""
        left, top, width, height = self.bar(name)
        inset = min(height // 2, width // 10)
        return (left + inset if side == "left" else left + width - 1 - inset), top + height // 2

    def click_arrow(self, name, side):
        ds.click(self.session, self.dialog, *self.arrow(name, side))

    def click_item(self, item):
        ds.click(self.session, self.dialog, *self.layout.centre(*item))

    def changed_items(self, before, after, items):
        return {name for name, item in items.items() if not ds.same_region(before, after, self.layout.rect(*item))}

    def assert_changed(self, before, after, items, expected, what):
        changed = self.changed_items(before, after, items)
        if changed != set(expected):
            self.fail_with(
                f"{what}: changed {sorted(changed)}, expected {sorted(expected)}", before=before, after=after
            )

    def assert_dark_red(self, plot, present, what):
        count = ds.count_colour(plot, ds.DARK_RED)
        if (count > 0) != present:
            self.fail_with(
                f"{what}: {count} dark red pixels of the X curve, expected {'some' if present else 'none'}",
                first=self.first_plot,
                plot=plot,
            )

    def thumb_centre(self, shot, name, others):
        """The middle of a bar's slider, found as the columns where this bar differs from each of two others.

        The other bars' sliders stand elsewhere and not in the same place as
        each other, so only this bar's slider differs from both.
        """
        rect = self.bar(name)
        columns = set.intersection(*(ds.differing_columns(shot, rect, self.bar(o)) for o in others))
        if not columns:
            self.fail_with(f"no slider found on the {name} bar", shot=shot)
        left, top, width, height = rect
        return left + (min(columns) + max(columns)) // 2, top + height // 2

    # ---- tests

    def test_arrow_and_drag_redraw_the_plot_cancel_restores_it_and_exit_with_both_dialogs(self):
        self.start()
        self.assert_dark_red(self.first_plot, False, "the default plot")
        opening = self.open_parms()

        # One step right on the X period: 2.5 becomes 2.55; every other
        # value keeps its own, the masses their exact 1.0 too.
        self.click_arrow("X period", "right")
        self.changed(self.client, self.first_plot, 10, "the plot was not redrawn after the arrow click")
        after_arrow = self.plot_held("after the arrow click")
        self.assert_dark_red(after_arrow, True, "after one step of the X period")
        # Exactly the plot of X period 2.55 (bar 51), all else the defaults.
        expected = self.reference("--x", "51,-,-,-")
        if after_arrow.data != expected.data:
            self.fail_with(
                f"after the arrow click the plot is not that of period 2.55: "
                f"{len(after_arrow.differing_pixels(expected))} pixels differ",
                plot=after_arrow,
                expected=expected,
            )
        arrowed = self.dialog_held("after the arrow click")
        self.assert_changed(opening, arrowed, READOUTS, ["X period"], "read-outs")
        self.assert_changed(opening, arrowed, BARS, ["X period"], "bars")

        # A drag of the X mass slider redraws the plot while the button is held.
        x, y = self.thumb_centre(arrowed, "X mass", ["X period", "X damping"])
        ds.press(self.session, self.dialog, x, y)
        try:
            steps = iter(range(1, 11))

            def drag_on():
                step = next(steps, None)
                if step is not None:
                    ds.move_pointer(self.session, self.dialog, x + 4 * step, y)
                plot = self.client()
                return plot if plot.data != after_arrow.data else None

            mid_drag = ds.wait_until(drag_on, 10)
            if mid_drag is None:
                self.fail_with("the plot did not change while the slider was dragged", before=after_arrow)
            dragging = self.shoot()
            self.assert_changed(arrowed, dragging, READOUTS, ["X mass"], "read-outs while dragging")
        finally:
            ds.release(self.session)
        self.plot_held("after the drag")

        # Cancel puts back the parameters of the opening: the first picture.
        self.click_item(CANCEL)
        if not ds.window_gone(self.session, PARMS_TITLE, self.program):
            self.fail_with("Cancel did not take the dialog away", dialog=self.shoot())
        restored = self.plot_held("after Cancel")
        if restored.data != self.first_plot.data:
            diffs = restored.differing_pixels(self.first_plot)
            self.fail_with(
                f"after Cancel {len(diffs)} pixels differ from the first picture, first at {diffs[:5]}",
                first=self.first_plot,
                restored=restored,
            )

        # Exit with both dialogs open.
        self.open_parms()
        self.open_dialog("F5", ANIM_TITLE, ANIM_SIZE)
        self.session.key(self.main, "F3")
        self.assert_exits_cleanly("F3 with both dialogs open")

    def test_ok_keeps_what_the_read_outs_show(self):
        self.start()
        opening = self.open_parms()

        # OK at once keeps the defaults, again and again: the masses stay 1.0.
        for n in (1, 2):
            self.click_item(OK)
            if not ds.window_gone(self.session, PARMS_TITLE, self.program):
                self.fail_with("OK did not take the dialog away", dialog=self.shoot())
            plot = self.plot_held(f"after OK {n}")
            if plot.data != self.first_plot.data:
                self.fail_with(f"OK {n} right after opening changed the plot", first=self.first_plot, plot=plot)
            reopened = self.open_parms()
            self.assert_changed(opening, reopened, {**READOUTS, **BARS}, [], f"the dialog reopened after OK {n}")

        # The left arrow of the X phase bar at 0 keeps the phase at 0 and the
        # bar where it is, and every other value as it was: nothing changes.
        self.click_arrow("X phase", "left")
        after_arrow = self.plot_held("after the left arrow")
        if after_arrow.data != self.first_plot.data:
            self.fail_with("a step left of the X phase at 0 changed the plot", plot=after_arrow)
        arrowed = self.dialog_held("after the left arrow")
        self.assert_changed(opening, arrowed, READOUTS, [], "read-outs")
        self.assert_changed(opening, arrowed, BARS, [], "bars")

        # OK after a scroll keeps the values the scroll set.
        self.click_item(OK)
        if not ds.window_gone(self.session, PARMS_TITLE, self.program):
            self.fail_with("OK did not take the dialog away", dialog=self.shoot())
        plot = self.plot_held("after OK")
        if plot.data != after_arrow.data:
            self.fail_with("OK after a scroll changed the plot", before=after_arrow, after=plot)
        self.assert_changed(arrowed, self.open_parms(), {**READOUTS, **BARS}, [], "the dialog reopened after OK")

    def test_sync_gives_both_axes_the_same_new_position(self):
        self.start()
        opening = self.open_parms()
        self.click_item(SYNC)
        checked = self.dialog_held("after checking Sync")
        if ds.same_region(opening, checked, self.layout.rect(*SYNC)):
            self.fail_with("the Sync check box did not change its look", before=opening, after=checked)
        self.assert_changed(opening, checked, {**READOUTS, **BARS}, [], "checking Sync")
        if self.plot_held("after checking Sync").data != self.first_plot.data:
            self.fail_with("checking Sync changed the plot")

        self.click_arrow("X period", "right")
        self.changed(self.client, self.first_plot, 10, "the plot was not redrawn after the arrow click")
        after_arrow = self.plot_held("after the arrow click")
        self.assert_dark_red(after_arrow, False, "after one step of the X period with Sync")
        arrowed = self.dialog_held("after the arrow click")
        self.assert_changed(opening, arrowed, READOUTS, ["X period", "Y period"], "read-outs")
        self.assert_changed(opening, arrowed, BARS, ["X period", "Y period"], "bars")

        # Cancel works as without Sync.
        self.click_item(CANCEL)
        if not ds.window_gone(self.session, PARMS_TITLE, self.program):
            self.fail_with("Cancel did not take the dialog away", dialog=self.shoot())
        if self.plot_held("after Cancel").data != self.first_plot.data:
            self.fail_with("Cancel with Sync did not restore the first picture")

    def test_a_bar_the_keyboard_reaches_shows_its_focus(self):
        self.start()
        opening = self.open_parms()
        # The X period bar holds the focus from the opening, unmarked until a
        # key is typed into the dialog: Tab marks the X mass bar, Shift+Tab
        # the X period bar again; no value changes.
        desk.type_keys(self.session, "Tab")
        self.changed(self.shoot, opening, harness.scaled(10), "Tab did not change the dialog's look")
        tabbed = self.held(self.shoot, "after Tab")  # the pointer is parked already
        self.assert_changed(opening, tabbed, {**READOUTS, **BARS}, ["X mass"], "Tab")
        desk.type_keys(self.session, "shift+Tab")
        self.changed(self.shoot, tabbed, harness.scaled(10), "Shift+Tab did not change the dialog's look")
        back = self.held(self.shoot, "after Shift+Tab")
        self.assert_changed(tabbed, back, {**READOUTS, **BARS}, ["X period", "X mass"], "Shift+Tab")
        self.assert_changed(opening, back, {**READOUTS, **BARS}, ["X period"], "Tab, Shift+Tab")
        self.click_item(CANCEL)
        if not ds.window_gone(self.session, PARMS_TITLE, self.program):
            self.fail_with("Cancel did not take the dialog away", dialog=self.shoot())

    def test_a_scroll_stops_a_running_animation(self):
        self.start()
        anim, anim_layout = self.open_dialog("F5", ANIM_TITLE, ANIM_SIZE)
        # The two dialogs overlap where they first appear; the animation
        # moves to the right half of the screen, where nothing covers it.
        self.session.run("xdotool", "windowmove", "--sync", str(anim), "800", "300")
        weight_area = anim_layout.rect(*ANIM_VIEW)

        def weight_picture():
            return self.session.screenshot(anim).crop(*weight_area)

        self.open_parms()
        still = self.held(weight_picture, "the animation after opening")
        started = time.monotonic()
        self.session.key(anim, "Return")
        running = self.changed(weight_picture, still, 5, "play did not move the weight")
        self.changed(weight_picture, running, 3, "the weight did not go on moving")

        self.click_arrow("X period", "right")
        self.changed(self.client, self.first_plot, 10, "the plot was not redrawn after the arrow click")
        self.held(weight_picture, "the animation after the arrow click")
        if time.monotonic() - started > STOP_PROOF_DEADLINE:
            self.fail_with(
                f"the weight held still only {time.monotonic() - started:.1f} s after play, too late to tell "
                "a stop from the run's own slowing down"
            )


if __name__ == "__main__":
    ds.run_tests(__doc__, layout)
