#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Vibrelo on Wayland: the real program in a private
headless weston 10 (pixman renderer), as on a Wayland desktop where Qt picks
its Wayland platform.

The plot must show opaque, pixel for pixel the reference of vibrelo_plotref
(a surface with a clear top byte shows the desktop through it), the window
must carry the desktop entry's app_id, both dialogs must open above the main
window with the weight on the screen, and Exit must end the run with 0. A
compositor that goes away ends the run with one line and status 1.

Weston's headless backend has no seat: no key or pointer input can reach a
client, and weston's test protocols that could make some are not in
Debian's package. So the program is driven the one way that is left, as a
screen reader drives it: through AT-SPI, pressing the menu items F5=Animate,
F6=Parms and File > Exit (the command F3 gives). The screen is read with
weston-screenshooter and the windows with weston-debug's scene graph.

    test_wayland.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import harness  # noqa: E402

ARGS = None
MAIN_TITLE = "vibrelo - Vibrelo"
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"
APP_ID = "org.vibrelo.Vibrelo"
TIMEOUT = 20
RED = (255, 0, 0)


class WaylandTest(harness.SessionTestCase):
    session_class = harness.WestonSession

    def wait_toplevel(self, title):
        def shown():
            return next((t for t in self.session.toplevels(self.program.pid) if t["title"] == title), None)

        found = a11y.wait_for(shown, TIMEOUT)
        if found is None:
            self.fail_with(f"no window {title!r} in weston's scene graph:\n{self.session.scene_graph()}")
        return found

    def test_plot_opaque_dialogs_above_and_exit(self):
        a11y.program_environment(self.session)
        # In a sanitizer build, the blocks Mesa's EGL driver keeps are known
        # by its name only when the stacks of allocations are full ones (the
        # driver is unloaded at exit); other builds ignore this.
        lsan = self.session.env.get("LSAN_OPTIONS", "")
        self.session.env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "fast_unwind_on_malloc=0"
        self.program = harness.Program(self.session, ARGS.binary)
        app = a11y.find_application(os.path.basename(ARGS.binary), TIMEOUT)
        frame = a11y.window(app, "frame", MAIN_TITLE, TIMEOUT)

        # The window belongs to its desktop entry.
        main = self.wait_toplevel(MAIN_TITLE)
        self.assertEqual(main["app_id"], APP_ID)

        # The plot, opaque and exact, inside the main window.
        plot = a11y.find(frame, "image", "Oscillation plot")
        extents = plot.queryComponent().getExtents(1)  # window coordinates
        reference = harness.render_reference(ARGS.plotref, extents.width, extents.height, self.session.tmpdir)
        shot = None

        def plot_shown():
            nonlocal shot
            shot = self.session.screenshot()
            return harness.find_picture(shot, reference, main["rect"])

        if a11y.wait_for(plot_shown, TIMEOUT, interval=0.3) is None:
            self.fail_with(f"the {extents.width}x{extents.height} plot is not on the screen as the reference", screen=shot)

        # Both dialogs, opened from the menu, above the main window and tied
        # to the same desktop entry.
        menus = {a11y.name(m): m for m in a11y.children(a11y.find(frame, "menu bar"))}
        a11y.press(menus["F6=Parms"])
        a11y.window(app, "dialog", PARMS_TITLE, TIMEOUT)
        a11y.press(menus["F5=Animate"])
        a11y.window(app, "dialog", ANIM_TITLE, TIMEOUT)
        anim = self.wait_toplevel(ANIM_TITLE)
        self.wait_toplevel(PARMS_TITLE)
        order = [t["title"] for t in self.session.toplevels(self.program.pid)]
        self.assertLess(order.index(ANIM_TITLE), order.index(MAIN_TITLE), order)
        self.assertLess(order.index(PARMS_TITLE), order.index(MAIN_TITLE), order)
        for t in self.session.toplevels(self.program.pid):
            self.assertEqual(t["app_id"], APP_ID, t["title"])

        # The weight shows: red pixels inside the animation dialog.
        def weight_shown():
            nonlocal shot
            shot = self.session.screenshot()
            x0, y0, x1, y1 = anim["rect"]
            part = shot.crop(max(x0, 0), max(y0, 0), min(x1, shot.width) - max(x0, 0), min(y1, shot.height) - max(y0, 0))
            return bytes(RED) in {part.data[i : i + 3] for i in range(0, len(part.data), 3)}

        if a11y.wait_for(weight_shown, TIMEOUT, interval=0.3) is None:
            self.fail_with("the animation dialog shows no red weight", screen=shot)

        # Exit, F3's command, from the File menu: closes the dialogs and ends with 0.
        exit_item = next(
            (m for m in a11y.descendants(menus["File"]) if a11y.name(m).split("\t")[0] == "Exit"), None
        )
        self.assertIsNotNone(exit_item, "no Exit in the File menu")
        a11y.press(exit_item)
        self.assert_exits_cleanly("Exit from the File menu")
        self.program = None

    def test_a_lost_compositor_ends_the_run_with_status_1(self):
        self.program = harness.Program(self.session, ARGS.binary)
        self.wait_toplevel(MAIN_TITLE)
        self.session.weston.kill()
        self.session.weston.wait()
        self.assert_exits_cleanly(
            "the loss of the compositor",
            status=1,
            stderr=[f"vibrelo: lost the connection to the Wayland display {self.session.socket}"],
        )
        self.program = None


if __name__ == "__main__":
    a11y.run_on_private_bus()
    harness.run_tests(__doc__, globals())
