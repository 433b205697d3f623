#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo on a screen with two device pixels to each
logical pixel (QT_SCALE_FACTOR=2), in a real X session under Xvfb.

The program sees the window's device pixels: the plot is drawn for the
client's size in device pixels and shown one to one, so its lines stay one
device pixel thin; the screenshot of the client must equal the reference
rendering for that size. The dialogs keep their layout in dialog units, so
they come out twice as large in device pixels as at a scale of 1, and so
does the animation's weight.

    test_hidpi.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
SCALE = 2

# Client sizes in device pixels after resizing: whole logical pixels at
# scale 2, each one a change from the one before.
CLIENT_SIZES = [(900, 600), (1000, 482), (1280, 960)]

# Dialog units are truncated to whole pixels at each scale, and logical
# sizes rounded: a few device pixels either way.
SIZE_TOLERANCE = 4

# Steps of the animation watched at scale 2.
STEPS = 12


class Run:
    """One run of the program on its own X server at a given scale."""

    def __init__(self, scale):
        self.session = harness.XSession()
        self.session.env["QT_SCALE_FACTOR"] = str(scale)
        self.program = harness.Program(self.session, ARGS.binary)
        self.main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
        self.session.focus(self.main)

    def open(self, key):
        before = ds.visible_windows(self.session, self.program.pid)
        ds.type_keys(self.session, key)
        window = ds.wait_for_new_window(self.session, self.program.pid, before)
        if window is None:
            raise harness.HarnessError(f"{key} brought up no window")
        ds.wait_for_focus(self.session, window)
        return window

    def close(self, keep):
        self.program.kill()
        self.session.close()
        if not keep:
            shutil.rmtree(self.session.tmpdir, ignore_errors=True)


class HiDpiTest(harness.SessionTestCase):
    session_class = None  # each run has an X server of its own

    def setUp(self):
        super().setUp()
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            if self.keep_artifacts:
                print(f"\nartifacts kept in {run.session.tmpdir}", file=sys.stderr)
            run.close(self.keep_artifacts)
        super().tearDown()

    def start(self, scale):
        run = Run(scale)
        self.runs.append(run)
        return run

    def fail_with_output(self, run, message):
        self.fail_with(message, program=run.program, directory=run.session.tmpdir)

    def assert_shows_plot(self, run, label, expected_size):
        # Lines as wide as the screen's scale asks, the reference's too.
        plotref = [ARGS.plotref, "--scale", str(SCALE)]
        return super().assert_shows_plot(
            run.main, label, plotref, expected_size, session=run.session, program=run.program
        )

    def assert_about_twice(self, scaled, plain, what):
        for axis, (a, b) in enumerate(zip(scaled, plain)):
            if abs(a - SCALE * b) > SIZE_TOLERANCE:
                self.keep_artifacts = True
                self.fail(f"{what}: {scaled} at scale {SCALE} is not about {SCALE} x {plain} (axis {axis})")

    def assert_weight_moves_by_device_pixels(self, run, anim, start):
        """Steps the animation and watches the weight's edges.

        A weight drawn in device pixels moves by any number of them; one
        drawn in logical pixels and enlarged only ever by an even number.
        """
        ds.type_keys(run.session, "Tab")  # from play to step
        edges = [start[:2]]
        for _ in range(STEPS):
            ds.type_keys(run.session, "space")
            box = ds.wait_until(
                lambda: (lambda b: b if b and b[:2] != edges[-1] else None)(ds.red_box(run.session.screenshot(anim))),
                5,
            )
            if box is None:
                self.fail_with_output(run, f"a step did not move the weight from {edges[-1]}")
            edges.append(box[:2])
        moves = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(edges, edges[1:])]
        if all(dx % SCALE == 0 and dy % SCALE == 0 for dx, dy in moves):
            self.fail(f"the weight moved only by whole logical pixels: {moves}")

    # ---- tests

    def test_plot_is_drawn_in_device_pixels(self):
        run = self.start(SCALE)
        # The window opens as large as at scale 1 on the screen, in logical
        # pixels: its client has 1280 x 960 device pixels.
        _, top, width, height = self.assert_shows_plot(run, "first", (640 * SCALE, 480 * SCALE))
        menu_height = run.session.window_size(run.main)[1] - height
        self.assertEqual(top, menu_height)
        self.assertEqual(menu_height % SCALE, 0, "the menu bar is whole logical pixels high")

        for cx, cy in CLIENT_SIZES:
            run.session.resize(run.main, cx, cy + menu_height)
            self.assert_shows_plot(run, f"client-{cx}x{cy}", (cx, cy))

        ds.type_keys(run.session, "F3")
        self.assert_exits_cleanly("F3", program=run.program)

    def test_dialogs_and_the_weight_keep_their_layout(self):
        measured = {}
        for scale in (1, SCALE):
            run = self.start(scale)
            parms = run.open("F6")
            parms_size = run.session.window_size(parms)
            ds.type_keys(run.session, "Escape")
            ds.wait_gone(run.session, run.program.pid, parms)
            anim = run.open("F5")
            shot = ds.settled_screenshot(run.session, anim)
            box = ds.red_box(shot)
            if box is None:
                shot.save(os.path.join(run.session.tmpdir, "anim.png"))
                self.fail_with_output(run, f"no weight in the animation dialog at scale {scale}")
            measured[scale] = (parms_size, (shot.width, shot.height), (box[2] - box[0], box[3] - box[1]))
            if scale == SCALE:
                self.assert_weight_moves_by_device_pixels(run, anim, box)

        (parms2, anim2, weight2), (parms1, anim1, weight1) = measured[SCALE], measured[1]
        self.assert_about_twice(parms2, parms1, "the parameters dialog")
        self.assert_about_twice(anim2, anim1, "the animation dialog")
        # The weight is a fifth of its control each way, in device pixels.
        self.assert_about_twice(weight2, weight1, "the weight")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals())
