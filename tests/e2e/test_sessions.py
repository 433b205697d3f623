#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the X sessions every other test runs in, beside
each other at any parallelism: a session's server lets in its own clients
only, so that a program or tool pointed at the wrong display, as one whose
server has gone is when another server takes its number, never drives
another test's windows; the server keeps running as it was when its last
client leaves, so that a program started just then finds its display; and
a display held absent is refused to clients and servers alike.

    test_sessions.py --binary build/debug/vibrelo
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_support as ds  # noqa: E402
import harness  # noqa: E402

ARGS = None
TITLE_REGEX = harness.TITLE_REGEX
EXIT_TIMEOUT = 20


class SessionTest(harness.SessionTestCase):
    def test_only_the_sessions_own_clients_get_in(self):
        other = harness.XSession()
        self.addCleanup(shutil.rmtree, other.tmpdir, True)
        self.addCleanup(other.close)
        self.program = harness.Program(self.session, ARGS.binary)
        main = self.session.wait_for_window(TITLE_REGEX, process=self.program.process)

        home = os.path.join(self.session.tmpdir, "home")
        os.mkdir(home)
        # Clients of the other session, and one from outside any, pointed here.
        strays = {
            "with the other session's cookie": dict(other.env),
            "with no cookie": {key: value for key, value in other.env.items() if key != "XAUTHORITY"} | {"HOME": home},
        }
        for label, env in strays.items():
            env["DISPLAY"] = self.session.display
            with self.subTest(label):
                tool = subprocess.run(
                    ["xprop", "-root", "_XKB_RULES_NAMES"], env=env, capture_output=True, timeout=harness.scaled(10)
                )
                self.assertNotEqual(tool.returncode, 0, f"xprop {label} read this display: {tool.stdout!r}")
                stray = subprocess.run(
                    [ARGS.binary], env=env, capture_output=True, timeout=harness.scaled(EXIT_TIMEOUT)
                )
                stderr = stray.stderr.decode(errors="replace")
                self.assertEqual(stray.returncode, 1, f"the program {label}: {stderr}")
                self.assertIn(f"vibrelo: cannot open display {self.session.display}", stderr)
        self.assertEqual(ds.visible_windows(self.session, self.program.pid), [main])
        self.session.focus(main)
        ds.type_keys(self.session, "F3")
        self.assert_exits_cleanly("F3")

    def test_the_server_stays_as_it_was_when_its_last_client_leaves(self):
        # A server that starts over when its last client leaves forgets the
        # root window's properties, and drops the clients that connect
        # meanwhile: between two tools, or a tool and the program.
        self.session.run("xprop", "-root", "-f", "VIBRELO_MARK", "8s", "-set", "VIBRELO_MARK", "kept")
        out = self.session.run("xprop", "-root", "VIBRELO_MARK").decode()
        self.assertIn('"kept"', out, "the server started over once its last client left")

    def test_an_absent_display_takes_no_client_and_no_server(self):
        with harness.absent_display() as number:
            env = dict(self.session.env, DISPLAY=number)
            tool = subprocess.run(["xprop", "-root"], env=env, capture_output=True, timeout=harness.scaled(10))
            self.assertNotEqual(tool.returncode, 0, f"xprop read the absent display {number}")
            log = os.path.join(self.session.tmpdir, "absent-xvfb.log")
            with open(log, "wb") as out:
                server = subprocess.Popen(
                    ["Xvfb", number, "-auth", self.session.authority, "-nolisten", "tcp", "-screen", "0", "64x64x24"],
                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                )
            try:
                code = server.wait(harness.scaled(EXIT_TIMEOUT))
            except subprocess.TimeoutExpired:
                code = None
            finally:
                if server.poll() is None:
                    server.terminate()
                    server.wait()
            self.assertIsNotNone(code, f"an X server started on the absent display {number}")
            self.assertNotEqual(code, 0)


if __name__ == "__main__":
    harness.run_tests(__doc__, globals(), plotref=False)
