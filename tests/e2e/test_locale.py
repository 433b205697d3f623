#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Vibrelo under a locale whose decimal point is a comma.

The toolkit switches the C library to the user's locale at start; the
English read-outs keep their decimal point all the same. The program runs
twice on one Xvfb, first under C.UTF-8 and then with LC_NUMERIC=de_DE.UTF-8,
and both dialogs must come out pixel for pixel the same: the parameters dialog at the
defaults, and the animation dialog at its opening and after one step.

The German locale is compiled with localedef (libc-bin) from the source in
the `locales` package into a private directory named by LOCPATH, so the
test needs no locale installed and changes nothing of the system.

    test_locale.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialog_support as ds  # noqa: E402
import harness  # noqa: E402

PARMS_TITLE = "^Damped Oscillation Parameters$"
ANIM_TITLE = "^Oscillation Animation$"
IDD_PARMS, IDD_ANIMATE, IDC_ANIM_STEP = 256, 281, 290
# From the program's templates (layout below): the dialogs' sizes and the
# Step button, in dialog units.
PARMS_SIZE = ANIM_SIZE = ANIM_STEP = None
COMMA_LOCALE = "de_DE.UTF-8"


def layout(templates):
    global PARMS_SIZE, ANIM_SIZE, ANIM_STEP
    PARMS_SIZE, ANIM_SIZE = templates[IDD_PARMS].size, templates[IDD_ANIMATE].size
    ANIM_STEP = templates[IDD_ANIMATE].items[IDC_ANIM_STEP]


def locale_variables_removed(env):
    return {k: v for k, v in env.items() if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE", "LOCPATH"))}


class CommaLocaleTest(ds.ProgramTestCase):
    def make_comma_locale(self):
        """Compiles the German locale into the session's directory; returns the LOCPATH."""
        if shutil.which("localedef") is None:
            self.fail("localedef is not installed (libc-bin)")
        path = os.path.join(self.session.tmpdir, "locales")
        os.mkdir(path)
        done = subprocess.run(
            ["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(path, COMMA_LOCALE)],
            capture_output=True,
            timeout=120,
        )
        # localedef ends with 1 on mere warnings and still writes the locale:
        # whether the C library takes it, with a comma, is what counts.
        probe = subprocess.run(
            [
                sys.executable,
                "-c",
                "import locale; locale.setlocale(locale.LC_ALL, ''); print(locale.localeconv()['decimal_point'])",
            ],
            env={**locale_variables_removed(os.environ), "LOCPATH": path, "LC_ALL": COMMA_LOCALE},
            capture_output=True,
            timeout=30,
        )
        if probe.returncode != 0 or probe.stdout.decode().strip() != ",":
            self.fail(
                f"no usable {COMMA_LOCALE} from localedef (scripts/deps.sh installs `locales`):\n"
                f"{done.stderr.decode(errors='replace')}{probe.stderr.decode(errors='replace')}"
            )
        return path

    def dialogs_under(self, variables):
        """Runs the program with these locale variables; returns its dialogs' pictures and ends it with F3."""
        self.session.env = {**locale_variables_removed(self.session.env), **variables}
        self.start()
        pictures = {}
        parms, _ = self.open_dialog("F6", PARMS_TITLE, PARMS_SIZE)
        ds.park_pointer(self.session)
        pictures["parameters dialog"] = self.held(lambda: self.session.screenshot(parms), "the parameters dialog")

        anim, layout = self.open_dialog("F5", ANIM_TITLE, ANIM_SIZE)  # the pointer stays parked
        shoot = lambda: self.session.screenshot(anim)  # noqa: E731
        pictures["animation dialog"] = self.held(shoot, "the animation dialog")
        ds.click(self.session, anim, *layout.centre(*ANIM_STEP))
        ds.park_pointer(self.session)
        self.changed(shoot, pictures["animation dialog"], 10, "Step changed nothing in the animation dialog")
        pictures["animation dialog after a step"] = self.held(shoot, "the animation dialog after a step")

        self.session.key(self.main, "F3")
        self.assert_exits_cleanly(f"F3 under {variables}")
        self.program = None
        return pictures

    def test_dialogs_are_those_of_the_c_locale(self):
        locpath = self.make_comma_locale()
        plain = self.dialogs_under({"LC_ALL": "C.UTF-8"})
        # Only the numbers' locale is German: the whole of it would choose the
        # German texts, which are not the English program's pictures.
        comma = self.dialogs_under({"LANG": "C.UTF-8", "LC_NUMERIC": COMMA_LOCALE, "LOCPATH": locpath})
        for name, picture in plain.items():
            other = comma[name]
            if (other.width, other.height) != (picture.width, picture.height):
                self.fail_with(
                    f"the {name} is {other.width}x{other.height} under {COMMA_LOCALE}, "
                    f"{picture.width}x{picture.height} under C.UTF-8",
                    c_locale=picture,
                    comma_locale=other,
                )
            diffs = picture.differing_pixels(other)
            if diffs:
                self.fail_with(
                    f"the {name} differs under {COMMA_LOCALE} in {len(diffs)} pixels, first at {diffs[0]}",
                    c_locale=picture,
                    comma_locale=other,
                )


if __name__ == "__main__":
    ds.run_tests(__doc__, layout)
