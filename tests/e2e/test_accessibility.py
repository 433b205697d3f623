#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of what a screen reader finds in Vibrelo: the program runs
in a real X session under Xvfb, on a private session bus, and the tests read
and drive it through AT-SPI as a screen reader does. Keys go in as a user
types them.

    test_accessibility.py --binary build/debug/vibrelo

The test starts itself again under dbus-run-session and an interpreter with
pyatspi (python3-pyatspi) when needed.
"""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"

AXES = ("X Axis", "Y Axis")
VALUES = ("Period", "Mass", "Damping", "Phase")
DEFAULTS = {"Period": "2.5000", "Mass": "1.0000", "Damping": "0.8000", "Phase": "0.0000"}


class AccessibilityTest(harness.SessionTestCase):
    def setUp(self):
        super().setUp()
        a11y.program_environment(self.session)
        self.program = harness.Program(self.session, ARGS.binary)
        self.main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
        self.session.focus(self.main)  # as a window manager gives a new window the focus
        self.app = a11y.find_application(os.path.basename(ARGS.binary))

    # ---- helpers

    def open_with(self, key, role_name, title):
        ds.type_keys(self.session, key)
        return a11y.window(self.app, role_name, title)

    def wait_readout(self, dialog, what, expected, after):
        shown = a11y.wait_for(lambda: a11y.readouts(dialog).get(what) == expected, 5)
        if not shown:
            self.fail_with(
                f"after {after}, the read-out {what!r} shows {a11y.readouts(dialog).get(what)!r}, not {expected!r}"
            )

    def wait_gone(self, acc, what):
        if not a11y.wait_for(lambda: not a11y.is_showing(acc), 5):
            self.fail_with(f"{what}: the window is still on the screen")

    def time_shown(self, anim):
        return float(a11y.readouts(anim)["Current Time"])

    def end_run(self):
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly("F3")

    # ---- tests

    def test_parameters_are_read_set_and_kept_through_atspi(self):
        parms = self.open_with("F6", "dialog", PARMS_TITLE)

        # Every control has a name; the bars say which value they set.
        for kind in ("push button", "check box", "slider"):
            for control in a11y.find_all(parms, kind):
                self.assertTrue(a11y.name(control), f"a {kind} without a name")
        bars = sorted(a11y.name(b) for b in a11y.find_all(parms, "slider"))
        self.assertEqual(bars, sorted(f"{axis} {value}" for axis in AXES for value in VALUES))

        # The read-outs, each known by the value it shows.
        expected = {f"{axis} {value}": DEFAULTS[value] for axis in AXES for value in VALUES}
        self.assertEqual(a11y.readouts(parms), expected)

        # The focus starts on the first bar, X Axis Period; from the last
        # X bar Tab moves it to OK, Shift+Tab back.
        ok = a11y.find(parms, "push button", "OK")
        cancel = a11y.find(parms, "push button", "Cancel")
        first = a11y.find(parms, "slider", "X Axis Period")
        self.assertTrue(a11y.wait_for(lambda: a11y.is_focused(first), 5), "X Axis Period has the focus at the opening")
        ds.type_keys(self.session, "Tab", "Tab", "Tab", "Tab")
        self.assertTrue(a11y.wait_for(lambda: a11y.is_focused(ok), 5), "four Tabs move the focus to OK")
        ds.type_keys(self.session, "Tab")
        self.assertTrue(a11y.wait_for(lambda: a11y.is_focused(cancel), 5), "Tab moves the focus to Cancel")
        ds.type_keys(self.session, "shift+Tab")
        self.assertTrue(a11y.wait_for(lambda: a11y.is_focused(ok), 5), "Shift+Tab moves it back to OK")

        # The X period bar, given the focus, answers the keys: a line is
        # 0.05 s, a page 0.5 s, Home and End the ends of its scale (0 and 5 s).
        bar = a11y.find(parms, "slider", "X Axis Period")
        a11y.grab_focus(bar)
        self.assertTrue(a11y.wait_for(lambda: a11y.is_focused(bar), 5), "the bar takes the focus")
        for key, period in [
            ("Right", "2.5500"),
            ("Next", "3.0500"),
            ("Left", "3.0000"),
            ("Prior", "2.5000"),
            ("End", "5.0000"),
            ("Home", "0.0000"),
        ]:
            ds.type_keys(self.session, key)
            self.wait_readout(parms, "X Axis Period", period, key)
        # Only the moved bar's value changes: the masses keep their 1.0,
        # though their bars stand at position 33 (0.99).
        self.assertEqual(a11y.readouts(parms)["X Axis Mass"], "1.0000")
        self.assertEqual(a11y.readouts(parms)["Y Axis Mass"], "1.0000")

        # A screen reader may set a bar's value, in the value's own units;
        # the program takes the nearest position.
        a11y.set_value(bar, 1.5)
        self.wait_readout(parms, "X Axis Period", "1.5000", "setting the value 1.5")

        # OK, pressed through AT-SPI, keeps the values.
        a11y.press(ok)
        self.wait_gone(parms, "OK pressed through AT-SPI")
        parms = self.open_with("F6", "dialog", PARMS_TITLE)
        self.assertEqual(a11y.readouts(parms)["X Axis Period"], "1.5000")
        self.assertEqual(a11y.readouts(parms)["Y Axis Period"], "2.5000")
        a11y.press(a11y.find(parms, "push button", "Cancel"))
        self.wait_gone(parms, "Cancel pressed through AT-SPI")
        self.end_run()

    def test_tab_alone_reaches_every_bar_and_the_keys_move_it(self):
        parms = self.open_with("F6", "dialog", PARMS_TITLE)
        bars = {a11y.name(b): b for b in a11y.find_all(parms, "slider")}
        order = [f"{axis} {value}" for axis in AXES for value in VALUES]
        self.assertEqual(set(bars), set(order))
        controls = [c for kind in ("push button", "check box") for c in a11y.find_all(parms, kind)]
        controls += bars.values()
        patience = harness.scaled(5)

        def focused():
            return next((a11y.name(c) for c in controls if a11y.is_focused(c)), None)

        # Tab alone, from the opening: each bar takes the focus in the
        # template's order, the X axis's four, then (past OK and Cancel) the
        # Y axis's; Right moves the focused bar a line and no other.
        reached = []
        previous = None
        for _ in range(24):
            name = a11y.wait_for(lambda: (lambda n: n if n not in (None, previous) else None)(focused()), patience)
            if name is None:
                self.fail_with(f"after {reached}, Tab did not move the focus on from {previous!r}")
            previous = name
            if name in bars and name not in reached:
                reached.append(name)
                before = a11y.readouts(parms)
                ds.type_keys(self.session, "Right")
                if not a11y.wait_for(lambda: a11y.readouts(parms).get(name) != before[name], patience):
                    self.fail_with(f"Right on the focused bar {name} left its read-out at {before[name]!r}")
                after = a11y.readouts(parms)
                # Only the moved bar's value changes.
                others = {k for k in after if after[k] != before[k]} - {name}
                self.assertEqual(others, set(), f"Right on {name} changed other values too")
            if len(reached) == len(order):
                break
            ds.type_keys(self.session, "Tab")
        self.assertEqual(reached, order, f"Tab alone reached {reached}")
        a11y.press(a11y.find(parms, "push button", "Cancel"))
        self.wait_gone(parms, "Cancel pressed through AT-SPI")
        self.end_run()

    def test_each_bar_is_a_slider_of_its_own_value(self):
        parms = self.open_with("F6", "dialog", PARMS_TITLE)
        # What a reader speaks: the Value interface's number on the value's
        # own scale and step, not the bar's position.
        scales = {"Period": 5.0, "Mass": 3.0, "Damping": 8.0, "Phase": 2 * math.pi}
        patience = harness.scaled(5)

        def number(name):
            return a11y.value(a11y.find(parms, "slider", name))

        def wait_number(name, expected, after):
            if not a11y.wait_for(lambda: abs(number(name)[0] - expected) < 1e-9, patience):
                self.fail_with(f"after {after}, the bar {name!r} stands for {number(name)}, not {expected}")

        for axis in AXES:
            for value in VALUES:
                name = f"{axis} {value}"
                wait_number(name, float(DEFAULTS[value]), "the opening")
                _, low, high, step = number(name)
                self.assertEqual((low, high), (0.0, scales[value]), name)
                self.assertAlmostEqual(step, scales[value] / 100, msg=name)
                self.assertEqual(a11y.description(a11y.find(parms, "slider", name)), "", name)
        # Keys on the focused first bar: its number follows; the masses keep
        # their own.
        ds.type_keys(self.session, "Right")
        wait_number("X Axis Period", 2.55, "Right")
        self.assertEqual(number("Y Axis Mass")[0], 1.0)
        ds.type_keys(self.session, "End")
        wait_number("X Axis Period", 5.0, "End")
        a11y.press(a11y.find(parms, "push button", "Cancel"))
        self.wait_gone(parms, "Cancel pressed through AT-SPI")
        self.end_run()

    def test_the_plot_and_the_weight_say_what_they_show(self):
        frame = next(w for w in a11y.children(self.app) if a11y.role(w) == "frame")
        plot = a11y.find(frame, "image")
        patience = harness.scaled(5)

        def wait_described(acc, part, after):
            if not a11y.wait_for(lambda: part in a11y.description(acc), patience):
                self.fail_with(f"after {after}, {a11y.name(acc)!r} is described as {a11y.description(acc)!r}")

        wait_described(plot, "the X axis (dark red) swings every 2.5000 seconds", "the start")
        wait_described(plot, "decays to 2 % of its amplitude", "the start")
        # A key on the parameters dialog's first bar: the plot's words follow.
        parms = self.open_with("F6", "dialog", PARMS_TITLE)
        ds.type_keys(self.session, "End")
        wait_described(plot, "the X axis (dark red) swings every 5 seconds", "End on the X period bar")
        a11y.press(a11y.find(parms, "push button", "Cancel"))
        self.wait_gone(parms, "Cancel pressed through AT-SPI")
        wait_described(plot, "the X axis (dark red) swings every 2.5000 seconds", "Cancel")

        anim = self.open_with("F5", "dialog", ANIM_TITLE)
        weight = a11y.find(anim, "image")
        wait_described(weight, "Stopped at 0.0000 seconds. The weight stands ", "the opening")
        a11y.press(a11y.find(anim, "push button", "Play"))
        wait_described(weight, "Playing", "Play")
        a11y.press(a11y.find(anim, "push button", "Stop"))
        wait_described(weight, "Stopped at ", "Stop")
        a11y.press(a11y.find(anim, "push button", "Cancel"))
        self.wait_gone(anim, "Cancel pressed through AT-SPI")
        self.end_run()

    def test_menu_items_are_named_by_what_their_rows_show(self):
        frame = next(w for w in a11y.children(self.app) if a11y.role(w) == "frame")
        menu_bar = a11y.find(frame, "menu bar")
        file_menu = a11y.find(menu_bar, "menu item", "File")
        # Its text first, then the key its row shows beside it, one space
        # apart; the File item by its own text alone. Word for word: a tab or
        # a doubled space is not what the row shows.
        self.assertEqual([a11y.name(m) for m in a11y.children(menu_bar)], ["File", "F5=Animate", "F6=Parms"])
        items = {a11y.name(k): k for k in a11y.descendants(file_menu) if a11y.role(k) == "menu item"}
        self.assertEqual(list(items), ["Exit F3", "About"])

        # The item named so is still the one that does the work.
        a11y.press(items["About"])
        about = a11y.window(self.app, "dialog", "Vibrelo")
        a11y.press(a11y.find(about, "push button", "Thanks!"))
        self.wait_gone(about, "Thanks! pressed through AT-SPI")
        self.end_run()

    def test_current_time_is_read_and_the_animation_driven_through_atspi(self):
        anim = self.open_with("F5", "dialog", ANIM_TITLE)
        buttons = {a11y.name(b): b for b in a11y.find_all(anim, "push button")}
        self.assertEqual(set(buttons), {"Play", "Stop", "Rewind", "Step", "Cancel"})
        self.assertEqual(a11y.name(a11y.find(anim, "image")), "Weight")
        self.assertEqual(a11y.readouts(anim), {"Current Time": "0.0000"})

        a11y.press(buttons["Step"])
        self.wait_readout(anim, "Current Time", "0.0500", "Step")
        a11y.press(buttons["Step"])
        self.wait_readout(anim, "Current Time", "0.1000", "Step twice")

        a11y.press(buttons["Play"])
        if not a11y.wait_for(lambda: self.time_shown(anim) >= 0.5, harness.scaled(5)):
            self.fail_with(f"after Play the time reads {self.time_shown(anim)}")
        a11y.press(buttons["Stop"])
        # A reader hears the time at most once per quiet gap (400 ms): the
        # time the run stopped at comes once the gap is over. It then holds
        # for longer than the two seconds in which a playing run's would
        # have moved on.
        time.sleep(0.3 + harness.scaled(0.4))
        stopped = self.time_shown(anim)
        time.sleep(2.5)
        self.assertEqual(self.time_shown(anim), stopped, "Stop holds the time")

        a11y.press(buttons["Rewind"])
        self.wait_readout(anim, "Current Time", "0.0000", "Rewind")
        a11y.press(buttons["Cancel"])
        self.wait_gone(anim, "Cancel pressed through AT-SPI")
        self.end_run()

    def test_main_window_plot_and_about_box_are_named(self):
        frame = next(w for w in a11y.children(self.app) if a11y.role(w) == "frame")
        self.assertTrue(a11y.name(frame).endswith(harness.TITLE_SUFFIX))
        menus = [a11y.name(m) for m in a11y.children(a11y.find(frame, "menu bar"))]
        self.assertEqual(menus, ["File", "F5=Animate", "F6=Parms"])

        plot = a11y.find(frame, "image")
        self.assertEqual(a11y.name(plot), "Oscillation plot")
        self.assertIn("X axis", a11y.description(plot))
        self.assertIn("Y axis", a11y.description(plot))

        # The About box has no title; it is known by its first line.
        ds.type_keys(self.session, "alt+f", "b")
        about = a11y.window(self.app, "dialog", "Vibrelo")
        a11y.press(a11y.find(about, "push button", "Thanks!"))
        self.wait_gone(about, "Thanks! pressed through AT-SPI")
        self.end_run()


if __name__ == "__main__":
    a11y.run_on_private_bus()
    harness.run_tests(__doc__, globals(), plotref=False)
