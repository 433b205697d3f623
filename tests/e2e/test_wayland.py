#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Vibrelo on Wayland: the real program in a private
headless weston (10 on Debian 12, 14 on Debian 13; pixman renderer), as on a
Wayland desktop where Qt picks its Wayland platform.

The plot must show opaque, pixel for pixel the reference of vibrelo_plotref
(a surface with a clear top byte shows the desktop through it), the window
must carry the desktop entry's app_id, both dialogs must open above the main
window with the weight on the screen, and Exit must end the run with 0. A
compositor that goes away ends the run with one line and status 1. The
decoration is Qt's own here, and it cuts a title at its buttons: the
parameters dialog's frame must be wide enough for its whole title.

Weston's headless backend has no seat: no key or pointer input can reach a
client, and weston's test protocols that could make some are not in
Debian's package. So the program is driven the one way that is left, as a
screen reader drives it: through AT-SPI, pressing the menu items F5=Animate,
F6=Parms and File > Exit (the command F3 gives). The screen is read with
weston-screenshooter and the windows with weston-debug's scene graph.

    test_wayland.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import collections
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import harness  # noqa: E402

ARGS = None
MAIN_TITLE = harness.MAIN_TITLE
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"
APP_ID = "org.vibrelo.Vibrelo"
TIMEOUT = 20
RED = (255, 0, 0)
# A view in weston's scene graph with its opaque part, the client inside the
# decoration that Qt draws around it.
VIEW_AND_CLIENT = re.compile(
    r"PID (\d+), surface ID \d+, top-level window '(.*)' of [^\n]*\n"
    r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
    r"\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]"
)


def ink_runs(shot, x0, y0, x1, y1):
    """The runs of columns, (first, end), in which something is drawn on the
    part's commonest colour (the title bar's own), in screen x."""
    counts = collections.Counter(shot.data[(y * shot.width + x) * 3 : (y * shot.width + x) * 3 + 3]
                                 for y in range(y0, y1) for x in range(x0, x1))
    ground = sum(counts.most_common(1)[0][0])
    runs = []
    for x in range(x0, x1):
        inked = any(sum(shot.data[(y * shot.width + x) * 3 : (y * shot.width + x) * 3 + 3]) < ground - 48
                    for y in range(y0, y1))
        if inked and runs and runs[-1][1] == x:
            runs[-1][1] = x + 1
        elif inked:
            runs.append([x, x + 1])
    return [tuple(r) for r in runs]


class WaylandTest(harness.SessionTestCase):
    session_class = harness.WestonSession

    def wait_toplevel(self, title):
        def shown():
            return next((t for t in self.session.toplevels(self.program.pid) if t["title"] == title), None)

        found = a11y.wait_for(shown, TIMEOUT)
        if found is None:
            self.fail_with(f"no window {title!r} in weston's scene graph:\n{self.session.scene_graph()}")
        return found

    def start_program(self):
        """The program, reachable through AT-SPI: its application and main frame."""
        a11y.program_environment(self.session)
        # In a sanitizer build, the blocks Mesa's EGL driver keeps are known
        # by its name only when the stacks of allocations are full ones (the
        # driver is unloaded at exit); other builds ignore this.
        lsan = self.session.env.get("LSAN_OPTIONS", "")
        self.session.env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "fast_unwind_on_malloc=0"
        self.program = harness.Program(self.session, ARGS.binary)
        app = a11y.find_application(os.path.basename(ARGS.binary), TIMEOUT)
        return app, a11y.window(app, "frame", MAIN_TITLE, TIMEOUT)

    def test_plot_opaque_dialogs_above_and_exit(self):
        app, frame = self.start_program()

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
        exit_item = next((m for m in a11y.descendants(menus["File"]) if a11y.name(m) == "Exit F3"), None)
        self.assertIsNotNone(exit_item, "no Exit in the File menu")
        a11y.press(exit_item)
        self.assert_exits_cleanly("Exit from the File menu")
        self.program = None

    def test_the_parameters_dialog_shows_its_whole_title(self):
        # Qt's decoration centres the title on the frame and cuts it short
        # of its three buttons, closer to them than they stand to each
        # other. A frame wide enough for the title leaves the title at least
        # that far from the buttons. The frame's width is not asked of the
        # program: the title bar is read from the screen.
        app, frame = self.start_program()
        menus = {a11y.name(m): m for m in a11y.children(a11y.find(frame, "menu bar"))}
        a11y.press(menus["F6=Parms"])
        a11y.window(app, "dialog", PARMS_TITLE, TIMEOUT)
        shot = seen = None

        def title_bar():
            for m in VIEW_AND_CLIENT.finditer(self.session.scene_graph()):
                if int(m.group(1)) == self.program.pid and m.group(2) == PARMS_TITLE:
                    return tuple(int(m.group(i)) for i in range(3, 11))
            return None

        def title_clear_of_buttons():
            nonlocal shot, seen
            before = title_bar()
            shot = self.session.screenshot()
            if before is None or title_bar() != before:
                return False  # not shown yet, or moved while the screen was taken
            x0, y0, _, _, cx0, cy0, cx1, _ = before
            # The bar's rows below the rounded corners, the columns inside its sides.
            runs = ink_runs(shot, max(cx0, 0), max(y0 + cx0 - x0, 0), min(cx1, shot.width), cy0)
            seen = f"frame {before[:4]}, client {before[4:]}, ink in the title bar at {runs}"
            if len(runs) < 4:
                return False  # the decoration is not drawn yet
            title_end = runs[-4][1]
            buttons = runs[-3:]
            spacing = min(buttons[1][0] - buttons[0][1], buttons[2][0] - buttons[1][1])
            return buttons[0][0] - title_end >= spacing

        if a11y.wait_for(title_clear_of_buttons, harness.scaled(TIMEOUT), interval=0.3) is None:
            self.fail_with(f"the title {PARMS_TITLE!r} is cut at the buttons of its frame: {seen}", screen=shot)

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
