#!/usr/bin/env python3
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
TITLE_REGEX = " - Vibrelo$"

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

    def assert_shows_plot(self, window, label, expected_size=None):
        """The client shows exactly the reference plot for its size; returns its rectangle."""
        matched, shot, rect, client, reference = harness.wait_for_picture(
            self.session, window, ARGS.plotref, self.session.tmpdir, expected_size
        )
        if matched:
            return rect
        self.keep_artifacts = True
        base = os.path.join(self.session.tmpdir, label)
        shot.save(base + "-window.png")
        detail = f"window {shot.width}x{shot.height}, client found at {rect}"
        if client is not None and reference is not None:
            client.save(base + "-client.png")
            reference.save(base + "-reference.png")
            diffs = client.differing_pixels(reference)
            first = ", ".join(
                f"({x},{y}) {client.pixel(x, y)} vs {reference.pixel(x, y)}" for x, y in diffs[:8]
            )
            detail += f"; {len(diffs)} of {client.width * client.height} pixels differ, first: {first}"
        elif expected_size is not None:
            detail += f"; expected a client of {expected_size[0]}x{expected_size[1]}"
        self.fail_with(f"{label}: the client does not show the reference plot ({detail}); images in {base}-*")

    # ---- tests

    def test_plot_follows_the_size_and_f3_exits(self):
        window = self.start()
        title = self.session.window_title(window)
        if not title.endswith(" - Vibrelo") or title == " - Vibrelo":
            self.fail_with(f"title {title!r} is not a program title followed by ' - Vibrelo'")

        _, top, width, height = self.assert_shows_plot(window, "first")
        window_width, window_height = self.session.window_size(window)
        self.assertEqual(width, window_width, "the client spans the window's width")
        menu_height = window_height - height
        self.assertGreater(menu_height, 0, "a menu bar above the client")
        self.assertEqual(top, menu_height)

        for cx, cy in CLIENT_SIZES:
            self.session.resize(window, cx, cy + menu_height)
            self.assert_shows_plot(window, f"client-{cx}x{cy}", expected_size=(cx, cy))

        self.session.key(window, "F3")
        self.assert_exits_cleanly("F3")

    def test_close_request_ends_the_run(self):
        window = self.start()
        self.assert_shows_plot(window, "before-close")
        self.assertIn("WM_DELETE_WINDOW", self.session.window_protocols(window))
        self.session.request_close(window)
        self.assert_exits_cleanly("the window manager's close request")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals())
