#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo's animation dialog in a real X session under Xvfb.

F5 opens "Oscillation Animation"; its buttons are pressed with the real
pointer and the keyboard, and the weight, a pure red box, is followed in
screenshots of the dialog: where it starts, that play moves it, stop holds it,
rewind puts it back, step moves it once, and that F3 ends the program while
the animation runs.

    test_animation.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialog_support as ds  # noqa: E402
import harness  # noqa: E402

ANIM_TITLE = "^Oscillation Animation$"

IDD_ANIMATE = 281
IDC_ANIM_REWIND, IDC_ANIM_STOP, IDC_ANIM_PLAY, IDC_ANIM_STEP = 283, 284, 285, 290
IDC_ANIM_TIME, IDC_ANIM_VIEW = 289, 282

# The dialog's template, in dialog units, from the program (layout below):
# its size, its place on the screen (lower-left corner, from the screen's
# lower-left corner), and the items the test uses as (x, y, cx, cy).
TEMPLATE_SIZE = TEMPLATE_POS = REWIND = STOP = PLAY = STEP = TIME_READOUT = VIEW = None


def layout(templates):
    global TEMPLATE_SIZE, TEMPLATE_POS, REWIND, STOP, PLAY, STEP, TIME_READOUT, VIEW
    anim = templates[IDD_ANIMATE]
    TEMPLATE_SIZE, TEMPLATE_POS = anim.size, anim.rect[:2]
    REWIND, STOP, PLAY, STEP, TIME_READOUT, VIEW = (
        anim.items[i] for i in (IDC_ANIM_REWIND, IDC_ANIM_STOP, IDC_ANIM_PLAY, IDC_ANIM_STEP, IDC_ANIM_TIME, IDC_ANIM_VIEW)
    )


# A run's swing decays as e^(-0.4 t) over a travel of about fifty pixels, so
# from about five seconds on the weight moves by only a few pixels a second:
# a weight that holds still proves that stop worked only while the run is
# younger than that.
STOP_PROOF_DEADLINE = 5.0


class AnimationDialogTest(ds.ProgramTestCase):
    def shoot(self):
        return self.session.screenshot(self.dialog)

    def weight(self, shot):
        """The weight's box in a screenshot of the dialog, checked for shape and place."""
        box = ds.colour_box(shot, ds.RED)
        if box is None:
            return None
        left, top, right, bottom, _ = box
        vx, vy, vw, vh = self.view
        if not ds.is_solid(box):
            self.fail_with(f"the red pixels {box} are not one solid box: a weight was not erased", shot=shot)
        if left < vx or top < vy or right >= vx + vw or bottom >= vy + vh:
            self.fail_with(f"the weight {box} leaves the animation area {self.view}", shot=shot)
        # A fifth of the area each way, one pixel more as both edges are
        # drawn, unless an edge lies on the area's border.
        if right - left + 1 not in (vw // 5, vw // 5 + 1) or bottom - top + 1 not in (vh // 5, vh // 5 + 1):
            self.fail_with(f"the weight {box} is not a fifth of the area {self.view} each way", shot=shot)
        return box

    def wait_weight(self, accept, timeout, what):
        """Screenshots until the weight's box satisfies accept(box); returns the box."""
        last = {}

        def probe():
            shot = last["shot"] = self.shoot()
            box = self.weight(shot)
            return box if box is not None and accept(box) else None

        box = ds.wait_until(probe, timeout)
        if box is None:
            self.fail_with(f"{what} within {timeout} s", last=last.get("shot"))
        return box

    def held_weight(self, what):
        shot = self.held(self.shoot, what)
        box = self.weight(shot)
        if box is None:
            self.fail_with(f"{what}: no weight to be seen", shot=shot)
        return box, shot

    def click(self, item):
        ds.click(self.session, self.dialog, *self.layout.centre(*item))

    def test_play_stop_rewind_step_and_exit_while_running(self):
        self.start()
        self.dialog, self.layout = self.open_dialog("F5", ANIM_TITLE, TEMPLATE_SIZE)
        self.view = self.layout.rect(*VIEW)
        readout = self.layout.rect(*TIME_READOUT)

        screen_height = int(harness.SCREEN.split("x")[1])
        expected = (
            self.layout.x_pixels(TEMPLATE_POS[0]),
            screen_height - self.layout.y_pixels(TEMPLATE_POS[1]) - self.layout.height,
        )
        self.assertEqual(
            ds.window_position(self.session, self.dialog), expected, "placed from the screen's lower-left corner"
        )

        # The first paint shows time 0, a displacement of 1.0 on both axes:
        # the weight sits in the area's top-right corner.
        first, opening = self.held_weight("after opening")
        vx, vy, vw, vh = self.view
        if (first[2], first[1]) != (vx + vw - 1, vy):
            self.fail_with(f"the weight {first} is not in the top-right corner of {self.view}", opening=opening)

        # Play is the default button and has the focus: Enter presses it.
        started = time.monotonic()
        self.session.key(self.dialog, "Return")
        moving = self.wait_weight(lambda b: b != first, 5, "play did not move the weight")
        self.wait_weight(lambda b: b != moving, 3, "the weight did not go on moving")
        playing = self.shoot()
        if ds.same_region(opening, playing, readout):
            self.fail_with("the time read-out did not change while playing", opening=opening, playing=playing)

        self.click(STOP)
        stopped, stopped_shot = self.held_weight("after stop")
        held_after = time.monotonic() - started
        if held_after > STOP_PROOF_DEADLINE:
            self.fail_with(
                f"the weight held still only {held_after:.1f} s after play, too late to tell stop "
                "from the run's own slowing down"
            )
        if stopped == first:
            self.fail_with("stop put the weight back at its first place", stopped=stopped_shot)

        # Rewind redraws for time 0: the first place and the first read-out.
        self.click(REWIND)
        self.wait_weight(lambda b: b == first, 5, "rewind did not put the weight back")
        rewound, rewound_shot = self.held_weight("after rewind")
        if rewound != first:
            self.fail_with("the weight did not stay at its first place after rewind", rewound=rewound_shot)
        for name, rect in (("time read-out", readout), ("animation area", self.view)):
            if not ds.same_region(opening, rewound_shot, rect):
                self.fail_with(f"after rewind the {name} differs from the opening", opening=opening,
                               rewound=rewound_shot)

        # Step: one tick, and then it holds.
        self.click(STEP)
        self.wait_weight(lambda b: b != first, 5, "step did not move the weight")
        stepped, stepped_shot = self.held_weight("after step")
        if ds.same_region(opening, stepped_shot, readout):
            self.fail_with("step did not change the time read-out", opening=opening, stepped=stepped_shot)

        # Play again, with the pointer, and end the program while it runs.
        self.click(PLAY)
        moving = self.wait_weight(lambda b: b != stepped, 5, "play after step did not move the weight")
        self.wait_weight(lambda b: b != moving, 3, "the weight did not go on moving after the second play")
        self.session.key(self.main, "F3")
        self.assert_exits_cleanly("F3 while the animation runs")


if __name__ == "__main__":
    ds.run_tests(__doc__, layout)
