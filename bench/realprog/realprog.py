#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the real program in a private X session under Xvfb.

    realprog.py --vibrelo build/bench/vibrelo --bare build/bench/bench/bare_qt \
                [--qt-timer build/bench/bench/qt_timer_bench] [--runs 5] [--only NAME ...]

What it measures (each a section of the output, NAME in brackets):

[startup] From process start to the first finished paint of the plot, for
    Vibrelo and for bare_qt, a bare Qt 6 Widgets window of the same size that
    paints itself white. "Finished" is seen from outside: the poller reads the
    window's bottom row from the X server (XGetImage, about a millisecond a
    look) until it shows the picture: for Vibrelo the plot's time grid at
    640 x 480 (pale grey at x = 0, 64, ..., 576, white between), for bare_qt
    white. The figure is late by at most one look. Runs alternate between the
    two programs; the median and the fastest run are reported.
[memory] Peak resident memory (VmHWM) of Vibrelo with both dialogs open
    (F5, then F6), beside that of bare_qt after its first paint.
[idle] Voluntary context switches of Vibrelo, sitting idle with no
    animation, over ten seconds: each one is a wake-up.
[anim] Vibrelo with the animation dialog open: Enter presses play, and the
    animation runs its 200 ticks. The CPU time the process uses over the ten
    seconds from the key (all threads, from /proc/PID/task/*/schedstat, and
    utime + stime from /proc/PID/stat), in percent of one core; and the wall
    time from the press (the process's first activity after the key, from
    the same polling of its run time) to the 200th tick, seen on the screen:
    the last look at the dialog's pixels (read from the X server with each
    look) that finds them changed, the read-out turned to 10.0000 and the
    weight at its last place. 10.0 s if the ticks are precise and their
    lateness does not add up. The process's last activity comes later: the
    run's last time goes to a screen reader at the end of the quiet gap
    after the last change, which is no tick.
[anim_floor] The same work in a bare Qt 6 Widgets program: qt_anim_floor, the
    animation dialog's read-out and control in the same layout, ticked 200
    times at 50 ms; it reports its own CPU time over the ticks. Runs
    alternate with [anim] (--anim-runs of each); medians.
[many] Vibrelo with --dialogs animation dialogs open (1,000 by default),
    opened by as many F5 presses typed at once: the time until the program
    has worked through them (its CPU time stops growing), its CPU time and
    voluntary context switches over ten idle seconds after that, and the
    wall time from F3 to the end of the process (goal <= 1 s).
[qt_timer] The Qt driver's timer alone: qt_timer_bench on the same display.

Everything is printed as "key=value" lines, which bench/run.sh passes on.
Only the standard library is used, plus Xvfb and xdotool (through the test
harness of tests/e2e) and libX11 through its ctypes bindings, tests/e2e/xlib.py.
"""

import argparse
import ctypes
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

import harness  # noqa: E402
import xlib  # noqa: E402

# The main window by its title's one home (harness.TITLE_SUFFIX).
MAIN_TITLE = re.compile(re.escape(harness.TITLE_SUFFIX) + "$")
BARE_TITLE = re.compile(r"^bare_qt$")
ANIM_TITLE = "^Oscillation Animation$"
PARMS_TITLE = "^Damped Oscillation Parameters$"
CLIENT_WIDTH = 640  # the first client area of the main window
WHITE = 0xFFFFFF
PALE_GRAY = 0xCCCCCC
TIMEOUT = 20
Z_PIXMAP = 2  # XGetImage's formats and plane mask
ALL_PLANES = 0xFFFFFFFF


# ----------------------------------------------------------------- /proc


def proc_status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def task_ids(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def run_ns(pid):
    """CPU time of all the process's threads, in nanoseconds (schedstat)."""
    total = 0
    for tid in task_ids(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def cpu_ticks(pid):
    """utime + stime of the process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def voluntary_switches(pid):
    """(main thread's, all threads') voluntary context switches."""
    main = proc_status(pid, "voluntary_ctxt_switches")
    total = 0
    for tid in task_ids(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return main, total


# -------------------------------------------------------------- pictures


def plot_grid_row(width):
    """The bottom row of the plot at the default parameters: the time grid
    (pale grey every width ÷ 10 pixels, truncated step by step) on white.
    The curves never come down to the bottom row."""
    row = [WHITE] * width
    x, step = 0, width / 10.0
    while x < width:
        row[x] = PALE_GRAY
        x = int(step + x)
    return row


def window_pixels(x11, window, size):
    """The raw pixels of the whole window, as bytes, or None."""
    image = x11.x.XGetImage(x11.dpy, window, 0, 0, size[0], size[1], ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    try:
        im = image.contents
        return ctypes.string_at(im.data, im.bytes_per_line * im.height)
    finally:
        x11.x.XFree(image.contents.data)
        x11.x.XFree(image)


def wait_for_first_paint(x11, process, title, expect, started, timeout=TIMEOUT):
    """Polls until the window titled `title` shows `expect(width)` in its
    bottom row. Returns (seconds since `started`, window, looks)."""
    window = None
    looks = 0
    deadline = started + timeout
    while True:
        now = time.monotonic()
        if now > deadline:
            raise harness.HarnessError(f"no finished paint within {timeout} s")
        if process.poll() is not None:
            raise harness.HarnessError(f"the program ended ({process.returncode}) before its first paint")
        if window is None:
            window = x11.find_viewable(title)
        if window is not None:
            size = x11.size(window)
            if size is not None:
                row = x11.row(window, size[1] - 1, size[0])
                looks += 1
                if row is not None and row == expect(size[0]):
                    return time.monotonic() - started, window, looks
            else:
                window = None
        time.sleep(0.0005)


def vibrelo_expect(width):
    return plot_grid_row(width) if width == CLIENT_WIDTH else None


def bare_expect(width):
    return [WHITE] * width


# ------------------------------------------------------------ measurements


def start(session, argv):
    started = time.monotonic()
    program = harness.Program(session, argv[0], argv[1:])
    return program, started


def stop(program):
    program.kill()


def measure_startup(session, x11, args, out):
    vib, bare = [], []
    size = None
    for _ in range(args.runs):
        program, started = start(session, [args.vibrelo])
        try:
            t, window, _ = wait_for_first_paint(x11, program.process, MAIN_TITLE, vibrelo_expect, started)
            size = x11.size(window)
            vib.append(t)
        finally:
            stop(program)
        program, started = start(session, [args.bare, str(size[0]), str(size[1]), "300"])
        try:
            t, _, _ = wait_for_first_paint(x11, program.process, BARE_TITLE, bare_expect, started)
            bare.append(t)
            program.wait_exit(10)
        finally:
            stop(program)
    out(f"startup window={size[0]}x{size[1]} runs={args.runs}")
    out(f"startup vibrelo_ms median={statistics.median(vib) * 1e3:.1f} fastest={min(vib) * 1e3:.1f}")
    out(f"startup bare_qt_ms median={statistics.median(bare) * 1e3:.1f} fastest={min(bare) * 1e3:.1f}")
    out(
        f"startup ratio median={statistics.median(vib) / statistics.median(bare):.2f} "
        f"fastest={min(vib) / min(bare):.2f} goal<=1.5"
    )
    return size


def open_dialog(session, main_window, key, title):
    session.key(main_window, key)
    return session.wait_for_window(title, timeout=TIMEOUT)


def measure_memory(session, x11, args, out, size):
    program, started = start(session, [args.vibrelo])
    try:
        _, window, _ = wait_for_first_paint(x11, program.process, MAIN_TITLE, vibrelo_expect, started)
        time.sleep(0.5)
        alone = proc_status(program.pid, "VmHWM")
        open_dialog(session, window, "F5", ANIM_TITLE)
        open_dialog(session, window, "F6", PARMS_TITLE)
        time.sleep(1.0)
        peak = proc_status(program.pid, "VmHWM")
        rss = proc_status(program.pid, "VmRSS")
    finally:
        stop(program)
    program, started = start(session, [args.bare, str(size[0]), str(size[1]), "2000"])
    try:
        wait_for_first_paint(x11, program.process, BARE_TITLE, bare_expect, started)
        time.sleep(0.5)
        bare_peak = proc_status(program.pid, "VmHWM")
        program.wait_exit(10)
    finally:
        stop(program)
    out(f"memory vibrelo_main_window_kib VmHWM={alone}")
    out(f"memory vibrelo_both_dialogs_kib VmHWM={peak} VmRSS={rss}")
    out(f"memory bare_qt_kib VmHWM={bare_peak}")
    out(f"memory beyond_bare_mib {(peak - bare_peak) / 1024:.2f} goal<=8")


def measure_idle(session, x11, args, out):
    program, started = start(session, [args.vibrelo])
    try:
        wait_for_first_paint(x11, program.process, MAIN_TITLE, vibrelo_expect, started)
        time.sleep(2.0)  # let start-up's last events pass
        m0, a0 = voluntary_switches(program.pid)
        c0 = cpu_ticks(program.pid)
        time.sleep(10.0)
        m1, a1 = voluntary_switches(program.pid)
        c1 = cpu_ticks(program.pid)
    finally:
        stop(program)
    out(f"idle wakeups_10s main_thread={m1 - m0} all_threads={a1 - a0} cpu_ticks={c1 - c0} goal<=10")


def measure_many(session, x11, args, out):
    n = args.dialogs
    program, started = start(session, [args.vibrelo])
    try:
        _, window, _ = wait_for_first_paint(x11, program.process, MAIN_TITLE, vibrelo_expect, started)
        session.focus(window)
        t0 = time.monotonic()
        left = n
        while left > 0:
            k = min(left, 500)
            session.run("xdotool", "key", "--delay", "0", *(["F5"] * k), timeout=300)
            left -= k
        # Worked through once a second passes with (almost) no CPU time.
        last = cpu_ticks(program.pid)
        while True:
            time.sleep(1.0)
            now = cpu_ticks(program.pid)
            if now - last <= 1:
                break
            last = now
        settled = time.monotonic() - t0
        m0, a0 = voluntary_switches(program.pid)
        c0 = cpu_ticks(program.pid)
        time.sleep(10.0)
        m1, a1 = voluntary_switches(program.pid)
        c1 = cpu_ticks(program.pid)
        opened = len(x11_dialogs(session, program.pid))
        session.focus(window)
        t1 = time.monotonic()
        session.run("xdotool", "key", "F3")
        code = program.wait_exit(300)
        t2 = time.monotonic()
    finally:
        stop(program)
    tick = os.sysconf("SC_CLK_TCK")
    out(f"many dialogs={opened} of={n} worked_through_s={settled:.1f}")
    out(
        f"many idle_10s cpu_percent={(c1 - c0) / tick / 10 * 100:.2f} wakeups_main_thread={m1 - m0} "
        f"wakeups_all_threads={a1 - a0}"
    )
    out(f"many exit_s={t2 - t1:.2f} status={code} goal<=1")


def x11_dialogs(session, pid):
    return session.find_windows(ANIM_TITLE, pid)


def measure_anim(session, x11, args, out):
    program, started = start(session, [args.vibrelo])
    try:
        _, window, _ = wait_for_first_paint(x11, program.process, MAIN_TITLE, vibrelo_expect, started)
        dialog = open_dialog(session, window, "F5", ANIM_TITLE)
        session.focus(dialog)
        time.sleep(1.0)  # idle before the key, so that its first activity after is the press
        pid = program.pid
        dialog_size = x11.size(dialog)
        last_pixels = window_pixels(x11, dialog, dialog_size)
        ns_start, ticks_start = run_ns(pid), cpu_ticks(pid)
        switches_start = voluntary_switches(pid)[0]
        sent = time.monotonic()
        # Not waited for: the press must be seen as it happens.
        key = subprocess.Popen(["xdotool", "key", "Return"], env=session.env, stdin=subprocess.DEVNULL)
        activity = []  # looks that found the process had run since the look before
        shown = []  # looks that found the dialog's pixels changed since the look before
        last_ns, at_10s = ns_start, None
        while True:
            now = time.monotonic()
            ns = run_ns(pid)
            if ns != last_ns:
                activity.append(now)
                last_ns = ns
            pixels = window_pixels(x11, dialog, dialog_size)
            if pixels is not None and pixels != last_pixels:
                shown.append(time.monotonic())
                last_pixels = pixels
            if at_10s is None and now - sent >= 10.0:
                at_10s = (now, ns, cpu_ticks(pid))
            if now - sent > 12.0:
                break
            time.sleep(0.0005)
        key.wait(10)
        switches_end = voluntary_switches(pid)[0]
    finally:
        stop(program)
    if not activity:
        out("anim error=no activity after the key")
        return None
    hz = os.sysconf("SC_CLK_TCK")
    span = at_10s[0] - sent
    sched_percent = (at_10s[1] - ns_start) / 1e9 / span * 100
    ticks_percent = (at_10s[2] - ticks_start) / hz / span * 100
    if not shown:
        out("anim error=the dialog never changed after the key")
        return None
    run = shown[-1] - activity[0]
    out(
        f"anim cpu_percent_of_core schedstat={sched_percent:.3f} utime_stime={ticks_percent:.2f} "
        f"over_s={span:.2f} goal<=1"
    )
    out(
        f"anim timing press_to_last_tick_s={run:.4f} error_percent={(run - 10.0) / 10.0 * 100:+.3f} "
        f"press_seen_after_key_ms={(activity[0] - sent) * 1e3:.1f} goal=10.0s+-1%"
    )
    out(
        f"anim timing last_activity_after_last_tick_ms={(activity[-1] - shown[-1]) * 1e3:.1f} "
        f"changes_shown={len(shown)}"
    )
    out(f"anim main_thread_wakeups={switches_end - switches_start} looks_with_activity={len(activity)}")
    return sched_percent


def measure_anim_runs(session, x11, args, out):
    vibrelo, floor = [], []
    for _ in range(max(1, args.anim_runs)):
        percent = measure_anim(session, x11, args, out)
        if percent is not None:
            vibrelo.append(percent)
        if args.anim_floor:
            text = session.run(args.anim_floor, timeout=60).decode()
            for line in text.splitlines():
                out(line)
                m = re.search(r"cpu_percent_of_core=([\d.]+)", line)
                if m:
                    floor.append(float(m.group(1)))
    if vibrelo:
        out(f"anim median cpu_percent_of_core={statistics.median(vibrelo):.3f} runs={len(vibrelo)}")
    if floor:
        out(f"anim_floor median cpu_percent_of_core={statistics.median(floor):.3f} runs={len(floor)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vibrelo", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--qt-timer")
    parser.add_argument("--anim-floor")
    parser.add_argument("--anim-runs", type=int, default=3)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--dialogs", type=int, default=1000, help="animation dialogs for [many]")
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args()

    def out(line):
        print(line, flush=True)

    wanted = set(args.only) if args.only else {"startup", "memory", "idle", "anim", "many", "qt_timer"}
    with harness.XSession() as session:
        # A window that goes away between two calls is an ordinary event
        # here, not an error that ends the process.
        xlib.ignore_errors()
        x11 = session.connect()
        try:
            size = None
            if "startup" in wanted:
                size = measure_startup(session, x11, args, out)
            if "memory" in wanted:
                if size is None:
                    size = measure_startup(session, x11, argparse.Namespace(**{**vars(args), "runs": 1}), lambda s: None)
                measure_memory(session, x11, args, out, size)
            if "idle" in wanted:
                measure_idle(session, x11, args, out)
            if "anim" in wanted:
                measure_anim_runs(session, x11, args, out)
            if "many" in wanted:
                measure_many(session, x11, args, out)
            if "qt_timer" in wanted and args.qt_timer:
                text = session.run(args.qt_timer, "3", timeout=60).decode()
                for line in text.splitlines():
                    out(line)
        finally:
            x11.close()


if __name__ == "__main__":
    main()
