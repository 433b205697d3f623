#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Monkey test: the real program under its own Xvfb takes 20,000 random
inputs, real ones through XTEST (keys, clicks and wheel turns inside its
windows, drags, resizes, close requests to its dialogs), with each of its
windows open at some time; then F3 must end it with exit code 0 and nothing
on standard error but known notices about the environment: no sanitizer
report, no Qt warning.

The inputs come from a seeded generator; the seed is printed, and --seed
repeats a run. A random input may end the program the ordinary way (Exit in
the File menu, taken by a click and a key); the run then checks that end
like the last one and starts the program again.

    test_monkey.py --binary build/asan/vibrelo [--inputs 20000] [--seed N]
"""

import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import monkey_support  # noqa: E402

ARGS = None
MAIN_TITLE = harness.TITLE_REGEX
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"
# Limits on an idle machine, scaled to the machine as it is whenever used.
EXIT_TIMEOUT = 15
# How long an F3 or Esc may go unanswered before the monkey looks again.
LATE_INPUT_WAIT = 5
BATCH = 12  # inputs per xdotool run; the window list is read again between runs

# Keys a user may press. F3 ends the run and is kept for the end; "x" would
# pick Exit in an open File menu.
KEYS = (
    ["F5", "F6", "F1", "F2", "F4", "F10", "Escape", "Return", "KP_Enter", "Tab", "shift+Tab", "space",
     "Left", "Right", "Up", "Down", "Page_Up", "Page_Down", "Home", "End", "BackSpace", "Delete",
     "alt+c", "alt+o", "alt+t", "alt+f", "alt+b", "ctrl+c", "shift+F5", "ctrl+F6", "alt+F6", "Menu"]
    + [c for c in "abcdefghijklmnopqrstuvwyz0123456789"]
)


def kind_of(w):
    if w.menu:
        return "menu"
    if w.title is None:
        return "unknown"
    if w.title.endswith(harness.TITLE_SUFFIX):
        return "main"
    if w.title == PARMS_TITLE:
        return "parms"
    if w.title == ANIM_TITLE:
        return "anim"
    # The About box has no title; Qt shows the program's name for it.
    return "about"


class Monkey:
    def __init__(self, session, rng):
        self.session = session
        self.rng = rng
        self.program = None
        self.lister = None
        self.sent = 0
        self.lost_batches = 0
        self.runs = 0
        self.kinds_seen = set()
        self.counts = {}
        self.failures = []

    # ---- the program

    def start(self):
        self.program = harness.Program(self.session, ARGS.binary)
        self.runs += 1
        self.session.wait_for_window(MAIN_TITLE, pid=self.program.pid, process=self.program.process)
        self.lister = monkey_support.WindowLister(self.session, self.program.pid)

    def check_end(self, code, how):
        if code is None:
            self.failures.append(f"run {self.runs}: still running after {how}")
            self.report_hang()
            self.program.kill()
            complaints = self.program.stderr_complaints()
            if complaints:
                self.failures.append(f"run {self.runs} ({how}), standard error:\n  " + "\n  ".join(complaints[:40]))
            return
        fault = harness.exit_fault(self.program, how, timeout=0)  # it has ended
        if fault:
            self.failures.append(f"run {self.runs}: {fault}")

    def report_hang(self):
        """What a program that did not end shows and does: its windows and its threads' stacks."""
        try:
            for w in self.lister.windows():
                print(f"monkey: open window {w.id} {kind_of(w)} {w!r}", file=sys.stderr)
            self.session.run("import", "-window", "root", os.path.join(self.session.tmpdir, "hang.png"), check=False)
            stacks = subprocess.run(
                ["gdb", "-p", str(self.program.pid), "-batch", "-ex", "thread apply all bt 30"],
                capture_output=True, text=True, timeout=60,
            ).stdout
            print("monkey: stacks of the program that did not end:\n" + stacks, file=sys.stderr)
        except (OSError, subprocess.SubprocessError, harness.HarnessError) as e:
            print(f"monkey: could not look at the program: {e}", file=sys.stderr)

    def windows(self):
        found = self.lister.windows()
        for w in found:
            if kind_of(w) != "unknown":
                self.kinds_seen.add(kind_of(w))
        return found

    # ---- inputs

    def point_in(self, w):
        return self.rng.randrange(max(w.width, 1)), self.rng.randrange(max(w.height, 1))

    def add_input(self, batch, windows):
        rng = self.rng
        targets = [w for w in windows if not w.menu] or windows
        if not targets:
            return
        w = rng.choice(targets)
        r = rng.random()
        if r < 0.30:
            kind = "key"
            batch.add("windowfocus", w.id, "key", "--clearmodifiers", "--delay", 0, rng.choice(KEYS), inputs=1)
        elif r < 0.58:
            kind = "click"
            x, y = self.point_in(w)
            button = rng.choice((1, 1, 1, 1, 1, 1, 3, 2))
            # Press and release: xdotool's click command waits a tenth of a second.
            batch.add("mousemove", "--window", w.id, x, y, "mousedown", button, "mouseup", button, inputs=1)
        elif r < 0.73:
            kind = "drag"
            # Mostly in the parameters dialog, where the sliders are.
            parms = [t for t in targets if kind_of(t) == "parms"]
            if parms and rng.random() < 0.7:
                w = rng.choice(parms)
            x, y = self.point_in(w)
            batch.add("mousemove", "--window", w.id, x, y, "mousedown", 1)
            for _ in range(rng.randint(1, 5)):
                x = min(max(x + rng.randint(-60, 60), 0), w.width - 1)
                y = min(max(y + rng.randint(-8, 8), 0), w.height - 1)
                batch.add("mousemove", "--window", w.id, x, y)
            batch.add("mouseup", 1, inputs=1)
        elif r < 0.78:
            kind = "wheel"
            x, y = self.point_in(w)
            wheel = rng.choice((4, 5))
            batch.add("mousemove", "--window", w.id, x, y, "mousedown", wheel, "mouseup", wheel, inputs=1)
        elif r < 0.86:
            kind = "resize"
            mains = [t for t in targets if kind_of(t) == "main"]
            if mains and rng.random() < 0.8:
                w = mains[0]
            if rng.random() < 0.1:
                size = (rng.randint(1, 40), rng.randint(1, 40))
            else:
                size = (rng.randint(1, 1600), rng.randint(1, 1200))
            batch.add("windowsize", w.id, *size, inputs=1)
        elif r < 0.93:
            kind = "open"
            mains = [t for t in targets if kind_of(t) == "main"]
            if not mains:
                return
            keys = rng.choice((["F5"], ["F6"], ["alt+f", "b"]))
            batch.add("windowfocus", mains[0].id, "key", "--clearmodifiers", "--delay", 0, *keys, inputs=1)
        elif r < 0.99:
            kind = "close"
            # Not the main window: its close request ends the run.
            dialogs = [t for t in targets if kind_of(t) in ("parms", "anim", "about")]
            if not dialogs:
                return
            # A close request is not an xdotool command: the batch so far
            # goes first.
            self.send(batch)
            try:
                monkey_support.request_close(self.session, rng.choice(dialogs).id)
            except harness.HarnessError:
                pass
            self.sent += 1
        else:
            kind = "pause"
            batch.add("sleep", f"{rng.uniform(0.02, 0.3):.2f}", inputs=1)
        self.counts[kind] = self.counts.get(kind, 0) + 1

    def send(self, batch):
        inputs = batch.inputs
        if not batch.run():
            # A window went before the batch's end: what it sent is not
            # counted, so every counted input surely reached the program.
            self.lost_batches += 1
            return
        if (self.sent + inputs) // 2000 > self.sent // 2000:
            print(f"monkey: {self.sent + inputs} inputs, run {self.runs}", file=sys.stderr, flush=True)
        self.sent += inputs

    def run_inputs(self, total):
        self.start()
        # Every window at least once early on, whatever the dice say.
        main = [w for w in self.windows() if kind_of(w) == "main"][0]
        for keys, kind in ((["F6"], "parms"), (["F5"], "anim"), (["alt+f", "b"], "about")):
            self.session.run("xdotool", "windowfocus", str(main.id), "key", "--clearmodifiers", *keys, check=False)
            deadline = time.monotonic() + harness.scaled(LATE_INPUT_WAIT)
            while kind not in self.kinds_seen and time.monotonic() < deadline:
                self.windows()
                time.sleep(0.05)
        while self.sent < total:
            if self.program.process.poll() is not None:
                self.check_end(self.program.process.returncode, f"a random input after {self.sent} inputs")
                self.start()
            windows = self.windows()
            if not windows:  # between two windows, or the program is ending
                time.sleep(0.05)
                continue
            batch = monkey_support.Batch(self.session)
            # An open menu takes the next keys and clicks, and its first item
            # is Exit: mostly the user closes it again.
            menus = [w for w in windows if w.menu]
            if menus and self.rng.random() < 0.7:
                batch.add("key", "--clearmodifiers", "Escape", inputs=1)
                self.counts["key"] = self.counts.get("key", 0) + 1
            while batch.inputs < BATCH and self.sent + batch.inputs < total:
                self.add_input(batch, windows)
            self.send(batch)

    def finish(self):
        """Closes every About box and menu that is open, then F3.

        The program may still be working through the last random inputs, so
        an About box or a menu can open after the check and take the F3 (in
        the About box F3 is the box's own). Only then, as a user would, the
        box is closed and F3 pressed again; a program that outlives an F3
        with nothing in its way fails at once. Every limit scales with the
        machine as it is at that moment.
        """
        if self.program.process.poll() is not None:
            self.check_end(self.program.process.returncode, "the last random inputs")
            self.start()
        code = None
        how = "F3"
        for attempt in range(3):
            if not self.close_boxes_and_menus():
                how = "F3 (a box or menu would not close)"
                break
            main = self.session.wait_for_window(
                MAIN_TITLE, pid=self.program.pid, process=self.program.process,
                timeout=harness.scaled(EXIT_TIMEOUT),
            )
            self.session.run("xdotool", "windowfocus", "--sync", str(main), "key", "--clearmodifiers", "F3", check=False)
            code = self.program.wait_exit(harness.scaled(LATE_INPUT_WAIT))
            if code is not None:
                break
            if not any(kind_of(w) == "about" or w.menu for w in self.windows()):
                code = self.program.wait_exit(harness.scaled(EXIT_TIMEOUT))
                break
            print(f"monkey: F3 {attempt + 1} went to an About box or menu that a late input opened", file=sys.stderr)
        self.check_end(code, how)

    def close_boxes_and_menus(self):
        """Esc to the newest About box, or to the main window while a menu is open, until none is left.

        However many are open, each must go within its own limit; returns
        False when one does not.
        """
        while True:
            windows = self.windows()
            abouts = [w for w in windows if kind_of(w) == "about"]
            menus = [w for w in windows if w.menu]
            if not abouts and not menus:
                return True
            if abouts:
                # The newest box (X gives a client's windows rising ids) is
                # the one that takes input.
                target = max(abouts, key=lambda w: w.id)
            else:
                target = ([w for w in windows if kind_of(w) == "main"] or windows)[0]
            gone = target.id if abouts else menus[0].id
            self.session.run("xdotool", "windowfocus", str(target.id), "key", "--clearmodifiers", "Escape", check=False)
            deadline = time.monotonic() + harness.scaled(LATE_INPUT_WAIT)
            while any(w.id == gone for w in self.windows()):
                if time.monotonic() > deadline or self.program.process.poll() is not None:
                    print(f"monkey: window {gone} stayed after Esc", file=sys.stderr)
                    return False
                time.sleep(0.05)


class MonkeyTest(harness.SessionTestCase):

    def test_random_inputs_leave_a_clean_exit(self):
        seed = ARGS.seed if ARGS.seed is not None else random.SystemRandom().randrange(2**32)
        monkey = Monkey(self.session, random.Random(seed))
        started = time.monotonic()
        try:
            monkey.run_inputs(ARGS.inputs)
            monkey.finish()
        finally:
            if monkey.program is not None:
                monkey.program.kill()
        elapsed = time.monotonic() - started
        print(
            f"\nmonkey: seed {seed}: {monkey.sent} inputs in {elapsed:.0f} s over {monkey.runs} run(s) of the "
            f"program; {monkey.lost_batches} batches cut short by a window that went (not counted); tried by kind "
            f"{dict(sorted(monkey.counts.items()))}; windows seen {sorted(monkey.kinds_seen)}",
            file=sys.stderr,
        )
        if monkey.failures:
            self.keep_artifacts = True
        self.assertEqual(monkey.failures, [], f"seed {seed}")
        self.assertGreaterEqual(monkey.sent, ARGS.inputs)
        missing = {"main", "parms", "anim", "about"} - monkey.kinds_seen
        self.assertFalse(missing, f"seed {seed}: these windows never opened: {sorted(missing)}")


def options(parser):
    parser.add_argument("--inputs", type=int, default=20000, help="how many random inputs (default 20000)")
    parser.add_argument("--seed", type=int, help="the generator's seed, to repeat a run")


if __name__ == "__main__":
    harness.run_tests(__doc__, globals(), plotref=False, more=options)
