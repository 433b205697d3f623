#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo's memory when its window becomes huge.

A window's surface takes four bytes a pixel. After a resize to 32767 x 32767
(X's largest window) and back, the program's resident memory (VmRSS of
/proc/PID/status) must come back near where it started. Under an address
space limit of 1 GiB (`ulimit -v 1048576`, for the program alone) a resize to
20000 x 20000, whose surface cannot be had, must leave the program running
and answering: a key opens a dialog, the old size shows the plot again and
F3 ends the run with 0.

Waits are scaled by the machine's load. The huge resize needs about twice
its surface in memory (the program's surface and the toolkit's image of the
window); where less memory is available it is made with the largest square
that fits, and the test says so.

    test_memory.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialog_support as ds  # noqa: E402
import harness  # noqa: E402

X_LARGEST = 32767
KIB = 1024
# The program with a 640 x 480 client and its toolkit take some tens of MiB;
# what a huge surface leaves behind would be gigabytes.
RSS_SLACK_KIB = 64 * KIB
ADDRESS_LIMIT_KIB = 1048576
TOO_LARGE = 20000
PARMS_TITLE = "^Damped Oscillation Parameters$"


def patience(seconds):
    """A deadline that grows with the load per core this test may use."""
    cores = len(os.sched_getaffinity(0)) or 1
    return seconds * max(1.0, os.getloadavg()[0] / cores)


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise harness.HarnessError(f"no {field} in /proc/{pid}/status")


def available_kib():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1])
    return 0


def sanitized(binary):
    """True for a program built with AddressSanitizer, which reserves terabytes of address space at start."""
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


class MemoryTest(ds.ProgramTestCase):
    def launch(self, program):
        """Waits for the program's main window and its default plot."""
        self.program = program
        self.main = self.session.wait_for_window(ds.MAIN_TITLE, process=program.process)
        matched, shot, rect, _, _ = harness.wait_for_picture(
            self.session, self.main, self.plotref, self.session.tmpdir, timeout=patience(10)
        )
        if not matched:
            self.fail_with("the main window never showed the default plot", main=shot)
        self.client_rect = rect

    def poll(self, probe, seconds, what):
        value = ds.wait_until(probe, patience(seconds), interval=0.2)
        if value is None:
            self.fail_with(what)
        return value

    def assert_plot_at(self, size, what):
        """Sizes the main window back to `size` and waits for the default plot at the first client size."""
        self.session.resize(self.main, *size, timeout=patience(30))
        matched, shot, _, _, _ = harness.wait_for_picture(
            self.session,
            self.main,
            self.plotref,
            self.session.tmpdir,
            expected_size=self.client_rect[2:],
            timeout=patience(30),
        )
        if not matched:
            self.fail_with(f"{what}: the plot did not come back", main=shot)

    def test_memory_comes_back_after_the_largest_window(self):
        side = X_LARGEST
        # The surface and the toolkit's image of the window, with room to spare.
        if available_kib() * KIB < 1.5 * 2 * 4 * side * side:
            side = int(math.sqrt(available_kib() * KIB / (1.5 * 2 * 4)))
            if side < 4096:
                self.skipTest(f"{available_kib() // KIB} MiB available, too little for a large window")
            print(f"\nonly {available_kib() // KIB} MiB available: {side} x {side} instead of the largest window")
        self.launch(harness.Program(self.session, self.binary))
        pid = self.program.pid
        first_size = self.session.window_size(self.main)
        before = status_kib(pid, "VmRSS")

        self.session.resize(self.main, side, side, timeout=patience(60))
        # The surface alone is four bytes a pixel, all written by the fill.
        surface_kib = 4 * (side * (side - self.client_rect[1])) // KIB
        self.poll(
            lambda: True if status_kib(pid, "VmRSS") >= before + surface_kib * 9 // 10 else None,
            120,
            f"the program never took the memory of a {side} x {side} window "
            f"(VmRSS {status_kib(pid, 'VmRSS')} kB from {before} kB)",
        )
        at = status_kib(pid, "VmRSS")

        self.assert_plot_at(first_size, f"back from {side} x {side}")
        after = self.poll(
            lambda: (lambda rss: rss if rss <= before + RSS_SLACK_KIB else None)(status_kib(pid, "VmRSS")),
            30,
            f"VmRSS stayed at {status_kib(pid, 'VmRSS')} kB after the window came back from {side} x {side} "
            f"(it was {before} kB before, {at} kB at that size)",
        )
        peak = status_kib(pid, "VmHWM")
        print(
            f"\nVmRSS {before} kB before, {at} kB at {side} x {side} (peak {peak} kB), "
            f"{after} kB back at {first_size[0]} x {first_size[1]}"
        )
        self.session.key(self.main, "F3")
        self.assert_exits_cleanly("F3 after the huge window")

    def test_window_too_large_for_memory_leaves_the_program_running(self):
        if sanitized(self.binary):
            self.skipTest("a program under AddressSanitizer cannot start under an address space limit")
        self.launch(
            harness.Program(
                self.session, "/bin/sh", ("-c", f'ulimit -v {ADDRESS_LIMIT_KIB} && exec "$0"', self.binary)
            )
        )
        with open(f"/proc/{self.program.pid}/limits") as f:
            limit = next(line for line in f if line.startswith("Max address space"))
        self.assertIn(str(ADDRESS_LIMIT_KIB * KIB), limit, "the address space limit is not the program's")
        first_size = self.session.window_size(self.main)

        self.session.resize(self.main, TOO_LARGE, TOO_LARGE, timeout=patience(60))
        # Input after the resize is handled after it: a dialog that opens
        # shows that the program lived through the size.
        try:
            self.session.key(self.main, "F6")
            ds.find_dialog(self.session, PARMS_TITLE, self.program, timeout=patience(30))
        except harness.HarnessError as e:
            code = self.program.wait_exit(patience(5))
            self.fail_with(f"the program did not live through {TOO_LARGE} x {TOO_LARGE} (exit status {code}): {e}")

        self.assert_plot_at(first_size, f"back from {TOO_LARGE} x {TOO_LARGE} under ulimit -v {ADDRESS_LIMIT_KIB}")
        self.session.key(self.main, "F3")
        # The toolkit reports its own failed image of the window on standard
        # error, so only the status is the exit check's.
        self.assert_exits_cleanly(
            "F3 after the window too large for memory", stderr=None, timeout=patience(ds.EXIT_TIMEOUT)
        )
        # Nothing of the program's may show there.
        for word in ("bad_alloc", "terminate", "Aborted"):
            if word in self.program.stderr():
                self.fail_with(f"standard error mentions {word}")


if __name__ == "__main__":
    ds.run_tests(__doc__)
