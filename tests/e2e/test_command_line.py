#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of Vibrelo's command line and exit status: the real
program, run with each case of a table, its status and what it writes.

Help, version and wrong command lines need no display; the cases that ask
for a display get none, one that does not exist, or an unusable platform
plugin, and must end with one line and status 1, never an abort. Qt's own
options run the program in a private Xvfb, where F3 ends it with 0.

    test_command_line.py --binary build/debug/vibrelo
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
RUN_TIMEOUT = 30
EXIT_TIMEOUT = 10
HUGE = "-" + "x" * 100_000


def project_version():
    """The version CMake's project() gives, which --version must print."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(\s*vibrelo\s+VERSION\s+([0-9.]+)", f.read())
    if not found:
        raise harness.HarnessError("no project version in CMakeLists.txt")
    return found.group(1)


def bare_environment(runtime):
    """The environment without any window system: cases add what they need."""
    env = {
        key: value
        for key, value in os.environ.items()
        if not key.startswith(("QT_", "WAYLAND_")) and key not in ("DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE")
    }
    env["XDG_RUNTIME_DIR"] = runtime
    # English, whatever the runner's language; a case of another sets its own.
    env["LANGUAGE"] = "en"
    return env


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vibrelo-cli-")
        self.runtime = os.path.join(self.tmp.name, "runtime")
        os.mkdir(self.runtime, 0o700)

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, args, env):
        done = subprocess.run(
            [ARGS.binary, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_TIMEOUT
        )
        return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")

    def check_case(self, name, args, extra_env, status, stdout=None, stderr=None):
        env = bare_environment(self.runtime)
        env.update(extra_env)
        with self.subTest(name):
            code, out, err = self.run_program(args, env)
            detail = f"{name}: status {code}\n--- stdout ---\n{out[:2000]}--- stderr ---\n{err[:2000]}"
            self.assertEqual(code, status, detail)
            if stdout is not None:
                self.assertRegex(out, stdout, detail)
            if stderr is None:
                self.assertEqual(err, "", detail)
            else:
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, f"not one line on standard error\n{detail}")
                self.assertRegex(lines[0], stderr, detail)

    def test_without_a_window_system(self):
        version = re.escape(project_version())
        hint = r"; try 'vibrelo --help'$"
        # Held until the test ends, so that no server takes it meanwhile.
        no_display = self.enterContext(harness.absent_display())
        cases = [
            # name, arguments, environment, status, stdout, stderr
            ("help", ["--help"], {}, 0, r"^Usage: vibrelo \[OPTION\]\.\.\.\n(.*\n)*.*--version", None),
            ("short help", ["-h"], {}, 0, r"^Usage: vibrelo ", None),
            ("version", ["--version"], {}, 0, rf"^vibrelo {version}\n$", None),
            ("help after a Qt option", ["-reverse", "--help"], {}, 0, r"^Usage: ", None),
            ("unknown short option", ["-x"], {}, 2, r"^$", r"^vibrelo: unknown option '-x'" + hint),
            ("unknown long option", ["--frobnicate"], {}, 2, r"^$", r"^vibrelo: unknown option '--frobnicate'" + hint),
            ("an operand", ["file.txt"], {}, 2, r"^$", r"^vibrelo: unexpected argument 'file\.txt'" + hint),
            ("Qt option without its value", ["-platform"], {}, 2, r"^$", r"^vibrelo: missing value for option '-platform'"),
            # Cut, not echoed whole: the line stays short.
            ("a 100 KB option", [HUGE], {}, 2, r"^$", r"^vibrelo: unknown option '-x{63}\.\.\.'" + hint),
            ("1,000 unknown arguments", [f"-a{i}" for i in range(1000)], {}, 2, r"^$", r"^vibrelo: unknown option '-a0'"),
            # A terminal's control sequences are not passed through.
            ("control characters", ["-\x1b[2J\x07"], {}, 2, r"^$", r"^vibrelo: unknown option '-\?\[2J\?'" + hint),
            # The language, chosen as gettext chooses it, in the build's test languages.
            ("help in the long test language", ["--help"], {"LANG": "en_US.UTF-8", "LANGUAGE": "en_XA"}, 0,
             r"^Usage: vibrelo \[OPTION\]\.\.\. ÛŠÅĜÉ: VÎƁŔÉĹÖ \[ÖÞŦÎÖÑ\]", None),
            ("LANGUAGE is not heard in the C locale", ["--help"], {"LC_ALL": "C", "LANGUAGE": "en_XA"}, 0,
             r"^Usage: vibrelo \[OPTION\]\.\.\.\n", None),
            ("an unknown language is English", ["--help"], {"LANG": "tlh_XX.UTF-8", "LANGUAGE": ""}, 0,
             r"^Usage: vibrelo \[OPTION\]\.\.\.\n", None),
            ("a wrong option in the right-to-left test language", ["-x"],
             {"LANG": "ar_XB.UTF-8", "LANGUAGE": "", "LC_ALL": ""}, 2, r"^$",
             "^\u202bvibrelo: \u202bunknown option\u202c '-x'; try 'vibrelo --help'\u202c$"),
            ("no display", [], {}, 1, r"^$", r"^vibrelo: cannot open display \(DISPLAY is not set\)$"),
            ("a display that does not exist", [], {"DISPLAY": no_display}, 1, r"^$",
             rf"^vibrelo: cannot open display {no_display}$"),
            ("-display that does not exist", ["-display", no_display], {}, 1, r"^$",
             rf"^vibrelo: cannot open display {no_display}$"),
            ("1,000 Qt options, no display", ["-reverse"] * 1000, {}, 1, r"^$", r"^vibrelo: cannot open display "),
            ("no such platform plugin", ["-platform", "nosuch"], {}, 1, r"^$",
             r"^vibrelo: cannot use the window system plugin 'nosuch' \(available: .*xcb.*\)$"),
            ("no such platform by the environment", [], {"QT_QPA_PLATFORM": "nosuch"}, 1, r"^$",
             r"^vibrelo: cannot use the window system plugin 'nosuch'"),
            ("no Wayland compositor", ["-platform", "wayland"], {"WAYLAND_DISPLAY": "vibrelo-none"}, 1, r"^$",
             r"^vibrelo: cannot connect to the Wayland display vibrelo-none$"),
        ]
        # A build root may lack Qt's Wayland platform (qt6-wayland): its case
        # is then skipped, unless every tool is asked for.
        _, _, listing = self.run_program(["-platform", "nosuch"], bare_environment(self.runtime))
        wayland = re.search(r"\(available: [^)]*\bwayland\b", listing) is not None
        for name, args, env, status, out, err in cases:
            if "wayland" in args and not wayland:
                with self.subTest(name):
                    reason = "Qt's Wayland platform is not installed (qt6-wayland; scripts/deps.sh installs it)"
                    if harness.tools_required():
                        self.fail(reason)
                    self.skipTest(reason)
                continue
            self.check_case(name, args, env, status, out, err)


class QtOptionsTest(harness.SessionTestCase):
    """Qt's standard options keep working: the window comes up and F3 ends the run with 0."""

    def run_with(self, args):
        self.program = harness.Program(self.session, ARGS.binary, args)
        window = self.session.wait_for_window(TITLE_REGEX, process=self.program.process, timeout=RUN_TIMEOUT)
        return window

    def end_with_f3(self, what):
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly(f"F3 ({what})")
        self.program = None

    def window_place(self, window):
        out = self.session.run("xdotool", "getwindowgeometry", "--shell", str(window)).decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def test_standard_options_run_the_program(self):
        cases = [
            ["-platform", "xcb"],
            ["--platform", "xcb"],
            ["-style", "Fusion"],
            ["-style=Fusion"],
            ["-reverse"],
            ["-display", self.session.display],
            ["-geometry", "400x300+20+30"],
            ["--qwindowgeometry", "420x310+40+50"],
            ["-name", "vibrelo", "-sync"],
        ]
        places = {"-geometry": (20, 30, 400, 300), "--qwindowgeometry": (40, 50, 420, 310)}
        for args in cases:
            with self.subTest(" ".join(args)):
                window = self.run_with(args)
                self.session.focus(window)
                if args[0] in places:
                    self.assertEqual(self.window_place(window), places[args[0]])
                self.end_with_f3(" ".join(args))

    def test_a_place_off_every_screen_comes_back_onto_one(self):
        screen_w, screen_h = (int(v) for v in harness.SCREEN.split("x")[:2])
        for geometry in ("400x300+5000+5000", "400x300+1280+0", "400x300+0+4000"):
            with self.subTest(geometry):
                window = self.run_with(["-geometry", geometry])

                def on_screen():
                    x, y, w, h = self.window_place(window)
                    return x < screen_w and y < screen_h and x + w > 0 and y + h > 0

                self.assertTrue(ds.wait_until(on_screen, EXIT_TIMEOUT), f"{geometry}: at {self.window_place(window)}")
                self.session.focus(window)
                self.end_with_f3(geometry)

    def test_the_window_belongs_to_the_programs_class(self):
        window = self.run_with([])
        out = self.session.run("xprop", "-id", str(window), "WM_CLASS").decode()
        # Instance and class, the name the desktop entry's StartupWMClass gives.
        self.assertEqual(out.strip(), 'WM_CLASS(STRING) = "vibrelo", "vibrelo"')
        self.assertEqual(self.session.window_title(window), harness.MAIN_TITLE)
        self.session.focus(window)
        self.end_with_f3("no options")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals(), plotref=False)
