#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo's main window in a real X session under Xvfb.

The program runs as a user would start it. Its client area is compared pixel
for pixel with the plot that vibrelo_plotref renders for the same client size,
at the first size and after resizes; then the run is ended by F3 and, in a
second run, by the window manager's close request.

    test_main_window.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX

# Client sizes after resizing, each one a real change from the one before: a
# small window, an odd width whose grid step has a fraction (eleven grid
# lines, the last at x = 640) with an odd height (zero line at (H - 1) / 2),
# and back to the usual size.
CLIENT_SIZES = [(500, 300), (645, 481), (640, 480)]


class MainWindowTest(harness.SessionTestCase):
    # ---- helpers

    def start(self):
        self.program = harness.Program(self.session, ARGS.binary)
        window = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)
        return window

    # ---- tests

    def test_plot_follows_the_size_and_f3_exits(self):
        window = self.start()
        title = self.session.window_title(window)
        if not title.endswith(harness.TITLE_SUFFIX) or title == harness.TITLE_SUFFIX:
            self.fail_with(f"title {title!r} is not a program title followed by {harness.TITLE_SUFFIX!r}")

        _, top, width, height = self.assert_shows_plot(window, "first", ARGS.plotref)
        window_width, window_height = self.session.window_size(window)
        self.assertEqual(width, window_width, "the client spans the window's width")
        menu_height = window_height - height
        self.assertGreater(menu_height, 0, "a menu bar above the client")
        self.assertEqual(top, menu_height)

        for cx, cy in CLIENT_SIZES:
            self.session.resize(window, cx, cy + menu_height)
            self.assert_shows_plot(window, f"client-{cx}x{cy}", ARGS.plotref, expected_size=(cx, cy))

        self.session.key(window, "F3")
        self.assert_exits_cleanly("F3")

    def test_close_request_ends_the_run(self):
        window = self.start()
        self.assert_shows_plot(window, "before-close", ARGS.plotref)
        self.assertIn("WM_DELETE_WINDOW", self.session.window_protocols(window))
        self.session.request_close(window)
        self.assert_exits_cleanly("the window manager's close request")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals())
