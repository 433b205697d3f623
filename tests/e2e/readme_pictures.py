#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes the README's pictures of Vibrelo's windows from the real program,
run under its own Xvfb and driven by the keyboard:

    parameters.png   the parameters dialog with the default values
    main-window.png  the main window at its first size, with the plot, after
                     the X period was set to 1.5 s, so that both curves show
    animation.png    the animation dialog, the weight eight steps (0.4 s) in
    about.png        the About box
    parameters-de.png, parameters-ar.png
                     the main window with the parameters dialog in front of
                     its plot, in German and in Arabic

Xvfb runs no window manager, so the pictures show the windows' insides
without title bars; each gets a thin grey border to stand out on a white page.

    readme_pictures.py --binary build/release/vibrelo \
        --plotref build/debug/tests/vibrelo_plotref --out docs/images
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402
# A language is chosen as the languages' test chooses it.
from test_languages import language_environment, make_locale  # noqa: E402

TITLE_REGEX = harness.TITLE_REGEX
ANIMATION_STEPS = 8
# The X axis's dark red and the Y axis's dark blue.
PLOT_CURVES = {bytes((0x80, 0x00, 0x00)), bytes((0x00, 0x00, 0x80))}
# The languages of parameters-<language>.png, and how far the dialog stands
# in from the main window's lower right corner.
LANGUAGES = ("de", "ar")
DIALOG_INSET = 16


def save(image, path):
    ppm = b"P6\n%d %d\n255\n" % (image.width, image.height) + image.data
    # No time stamps or other chunks that change from run to run.
    subprocess.run(
        ["convert", "ppm:-", "-bordercolor", "#9a9a9a", "-border", "1", "-strip", "-define", "png:exclude-chunks=date,time", path],
        input=ppm,
        check=True,
    )
    print(f"wrote {path} ({image.width} x {image.height})")


def open_window(session, program, *keys):
    before = ds.visible_windows(session, program.pid)
    ds.type_keys(session, *keys)
    window = ds.wait_for_new_window(session, program.pid, before)
    if window is None or not ds.wait_for_focus(session, window):
        raise harness.HarnessError(f"{' '.join(keys)} brought up no window that took the keys")
    return window


def close_window(session, program, window, *keys):
    ds.type_keys(session, *keys)
    if not ds.wait_gone(session, program.pid, window):
        raise harness.HarnessError(f"{' '.join(keys)} did not close the window")


def take(binary, plotref, out):
    os.makedirs(out, exist_ok=True)
    session = harness.XSession()
    program = harness.Program(session, binary)
    try:
        main = session.wait_for_window(TITLE_REGEX, process=program.process)
        session.focus(main)
        ds.wait_for_focus(session, main)
        parms = open_window(session, program, "F6")
        save(ds.settled_screenshot(session, parms), os.path.join(out, "parameters.png"))
        # With the defaults the X curve lies under the Y curve. The X period
        # bar, clicked, goes to position 30 (1.5 s) by its keys; Enter is OK.
        ds.click_x_period_bar(session, parms, plotref)
        ds.type_keys(session, "Home", *["Next"] * 3)
        close_window(session, program, parms, "Return")

        # The plot is there once both its curves are.
        if not ds.wait_until(lambda: PLOT_CURVES <= session.screenshot(main).colours(), 10):
            raise harness.HarnessError("the main window does not show both curves")
        save(ds.settled_screenshot(session, main), os.path.join(out, "main-window.png"))

        anim = open_window(session, program, "F5")
        # From play, Shift+Tab reaches step; each Space is one step of 0.05 s.
        ds.type_keys(session, "shift+Tab", *["space"] * ANIMATION_STEPS)
        save(ds.settled_screenshot(session, anim), os.path.join(out, "animation.png"))
        close_window(session, program, anim, "alt+c")

        about = open_window(session, program, "alt+f", "b")
        save(ds.settled_screenshot(session, about), os.path.join(out, "about.png"))
        close_window(session, program, about, "Escape")

        ds.type_keys(session, "F3")
        if program.wait_exit(10) != 0:
            raise harness.HarnessError("the program did not end cleanly after F3")
    finally:
        program.kill()
        session.close()
        shutil.rmtree(session.tmpdir, ignore_errors=True)


def take_language(binary, out, language):
    """The main window with the parameters dialog in front of its plot, in `language`."""
    session = harness.XSession()
    program = None
    try:
        session.env = language_environment(session.env, language, make_locale(session.tmpdir))
        program = harness.Program(session, binary)
        main = session.wait_for_window(TITLE_REGEX, process=program.process)
        session.focus(main)
        ds.wait_for_focus(session, main)
        parms = open_window(session, program, "F6")
        # Without a window manager the dialog opens below the main window:
        # moved onto its plot, one picture of the main window shows both.
        (x, y), (width, height) = ds.window_origin(session, main), session.window_size(main)
        dialog_width, dialog_height = session.window_size(parms)
        place = (x + width - dialog_width - DIALOG_INSET, y + height - dialog_height - DIALOG_INSET)
        session.run("xdotool", "windowmove", str(parms), *map(str, place))
        if not ds.wait_until(lambda: ds.window_origin(session, parms) == place, harness.scaled(10)):
            raise harness.HarnessError(f"the parameters dialog did not move to {place}")
        shot = ds.settled_screenshot(session, "root")
        save(shot.crop(x, y, width, height), os.path.join(out, f"parameters-{language}.png"))
        close_window(session, program, parms, "Escape")
        ds.type_keys(session, "F3")
        if program.wait_exit(10) != 0:
            raise harness.HarnessError(f"the program did not end cleanly after F3 in {language}")
    finally:
        if program is not None:
            program.kill()
        session.close()
        shutil.rmtree(session.tmpdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the vibrelo program")
    parser.add_argument("--plotref", required=True, help="the vibrelo_plotref tool, which knows the dialogs' layout")
    parser.add_argument("--out", required=True, help="the folder for the pictures")
    args = parser.parse_args()
    take(args.binary, args.plotref, args.out)
    for language in LANGUAGES:
        take_language(args.binary, args.out, language)


if __name__ == "__main__":
    main()
