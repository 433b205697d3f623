#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The peer: Vibrelo's plot drawn by matplotlib's Agg renderer.

The same picture as Vibrelo's main window at the default parameters: a
WIDTH x HEIGHT canvas, white, a black zero line across the middle, a pale
grey grid line every second of the 10-second span, and the two damped
oscillations in dark red (X axis) and dark blue (Y axis), one straight
segment per pixel column; 1-pixel lines, no anti-aliasing, no axes, no text.
Each timed repeat is a full redraw after one parameter changed, as after a
scroll in Vibrelo's parameters dialog: the X axis's period steps up or down,
both curves are evaluated again for every column, and the figure is drawn
(FigureCanvasAgg.draw) into its pixel buffer.

    plot_matplotlib.py [--width 1920] [--height 1080] [--repeats 30] [--png out.png]

Prints one line: "peer matplotlib_agg ... median_ms=... fastest_ms=...".

Needs Debian's python3-matplotlib; when it is missing the script installs it
with apt-get (through sudo unless it runs as root) and runs itself again
under the system's /usr/bin/python3, which is the interpreter that package
serves.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

SYSTEM_PYTHON = "/usr/bin/python3"


def ensure_matplotlib():
    try:
        import matplotlib  # noqa: F401

        return
    except ImportError:
        pass
    here = os.path.realpath(sys.executable)
    if here != os.path.realpath(SYSTEM_PYTHON):
        # Debian's package serves the system interpreter only.
        if os.path.exists(SYSTEM_PYTHON):
            check = subprocess.run([SYSTEM_PYTHON, "-c", "import matplotlib"], capture_output=True)
            if check.returncode == 0:
                os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    if sudo and shutil.which("sudo") is None:
        sys.exit("python3-matplotlib is missing and sudo is not available to install it")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print("installing python3-matplotlib from Debian's packages", file=sys.stderr)
    subprocess.run(sudo + ["apt-get", "install", "-y", "--no-install-recommends", "python3-matplotlib"], check=True, env=env)
    os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])


# The default parameters of both axes.
PERIOD, AMPLITUDE, MASS, DAMPING, PHASE, TIME_SPAN = 2.5, 1.0, 1.0, 0.8, 0.0, 10.0
PERIOD_STEP = 0.05  # one line step of the period's scroll bar


def displacement(np, t, period, amplitude, mass, damping, phase):
    omega = 2.0 * np.pi / period
    return amplitude * np.exp(-(damping / (mass * 2.0)) * t) * np.cos(omega * t + phase)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--width", type=int, default=1920)
    parser.add_argument("--height", type=int, default=1080)
    parser.add_argument("--repeats", type=int, default=30)
    parser.add_argument("--png", help="also write the last picture here")
    args = parser.parse_args()

    ensure_matplotlib()
    import matplotlib

    matplotlib.use("Agg")
    import numpy as np
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    from matplotlib.figure import Figure

    W, H = args.width, args.height
    dpi = 100
    px = 72.0 / dpi  # one pixel in points
    fig = Figure(figsize=(W / dpi, H / dpi), dpi=dpi, facecolor="white")
    canvas = FigureCanvasAgg(fig)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_xlim(0, W)
    ax.set_ylim(0, H)
    M = H // 2
    S = M / AMPLITUDE
    common = dict(linewidth=px, antialiased=False, solid_capstyle="butt")

    # Zero line, grid, curves in Vibrelo's order, later ones over earlier.
    ax.plot([0, W], [M + 0.5, M + 0.5], color="#000000", **common)
    x, step = 0, W / TIME_SPAN
    while x < W:
        ax.plot([x + 0.5, x + 0.5], [0, H], color="#cccccc", **common)
        x = int(step + x)
    # Each curve starts on the zero line at column 0, then one point a column.
    columns = np.concatenate(([0.0], np.arange(W, dtype=float)))
    t = np.arange(W, dtype=float) * (TIME_SPAN / W)
    line_x, = ax.plot(columns + 0.5, np.zeros(W + 1), color="#800000", **common)
    line_y, = ax.plot(columns + 0.5, np.zeros(W + 1), color="#000080", **common)

    def curve(period):
        y = np.trunc(displacement(np, t, period, AMPLITUDE, MASS, DAMPING, PHASE) * S + M) + 0.5
        return np.concatenate(([M + 0.5], y))

    def redraw(period_x):
        line_x.set_ydata(curve(period_x))
        line_y.set_ydata(curve(PERIOD))
        canvas.draw()
        return canvas.buffer_rgba()

    redraw(PERIOD)  # the first draw builds the renderer and caches; not timed
    times = []
    for i in range(args.repeats):
        period = PERIOD + (PERIOD_STEP if i % 2 == 0 else 0.0)
        start = time.perf_counter()
        redraw(period)
        times.append(time.perf_counter() - start)
    if args.png:
        fig.savefig(args.png, dpi=dpi)
    print(
        f"peer matplotlib_agg={matplotlib.__version__} numpy={np.__version__} size={W}x{H} "
        f"repeats={args.repeats} median_ms={statistics.median(times) * 1e3:.2f} "
        f"fastest_ms={min(times) * 1e3:.2f}",
        flush=True,
    )


if __name__ == "__main__":
    main()
