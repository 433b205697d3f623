# SPDX-License-Identifier: MIT
"""Orca, the GNOME screen reader, listening to Vibrelo in a test's own X
session, and what it speaks, read from its debug log.

Everything runs inside the test's private session bus (a11y_support's
run_on_private_bus) and in folders the test creates under its session's
temporary directory: a home, configuration, data, cache and runtime folder
of its own, so that neither Orca nor speech-dispatcher reads or writes the
user's settings. speech-dispatcher speaks with espeak-ng into libao's null
driver, so nothing is heard and no sound device is needed; Orca starts with
its default settings and writes its debug log into a pseudo-terminal, which
Python line-buffers, so every line is there as soon as it is spoken.

What Orca spoke is taken from its log's "SPEECH OUTPUT: '...'" entries,
which Orca 43 (Debian 12) and later releases write alike, with a time stamp
in front and the voice after the closing quote.

WalkedTest is what the screen-reader tests share: the walk through the
program or the page in setUpClass with Orca beside it, the transcript of
what it spoke, and the ways a test judges a step of it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

import a11y_support
import desktop_support
import harness

# How long a start may take and how long speech must be quiet to count as
# settled, on an idle machine; scaled to the machine whenever used.
START_TIMEOUT = 30
QUIET = 1.0
# However slow the machine, quiet for less than the two seconds at which a
# running animation may speak of itself: a step never waits on the run.
QUIET_CAP = 1.5
SPEECH_TIMEOUT = 10
# How long the main window is left after it takes the focus back, before
# the next key, on an idle machine. With Orca listening, Alt+F typed within
# about a second of the window's activation opens the File menu and closes
# it again at once (the frame is activated anew and the focus goes back to
# the plot); a user waits for Orca to name the window first, and so does
# the test.
ACTIVATION_SETTLE = 2.5
# How long a key may take to make the program say something, on an idle
# machine; a key that it says nothing for (Stop, now) costs this much.
ANSWER_TIMEOUT = 5

# Keys whose names Orca echoes, by xdotool's name: the words it says for them.
KEY_WORDS = {
    "return": {"return", "enter"},
    "alt": {"alt", "left alt"},
    "shift": {"shift", "left shift"},
    "prior": {"page up"},
    "next": {"page down"},
}

# Where a spoken text starts: the words, then the text in quotes.
_SPEECH = re.compile(r"SPEECH OUTPUT: (['\"])")
# A log entry's time stamp ("12:34:56.789012 - "), and the indent Orca
# gives the later lines of a text that holds line breaks (as wide as it).
_TIME_STAMP = re.compile(r"^\d{1,2}:\d{2}:\d{2}(?:\.\d+)? - ")
_INDENT = " " * 18
# What may follow the spoken text's closing quote: the voice, if not the
# default one, and the voice's settings, as Orca's releases print them.
_AFTER_TEXT = re.compile(r"^(?:\s*voice=\S+)?\s*(?:[{(\[].*|ACSS.*)?\s*$", re.DOTALL)
# The most lines one spoken text is looked for in.
_MAX_LINES = 200


class OrcaError(Exception):
    pass


def run_on_private_bus():
    """a11y_support.run_on_private_bus, with GSettings kept in memory for everything on that bus.

    Orca turns accessibility on through the AT-SPI bus launcher, which keeps
    that in the desktop's GSettings: on the user's own dconf database, were
    the launcher to reach it, since the bus starts it with the test's
    environment.
    """
    os.environ["GSETTINGS_BACKEND"] = "memory"
    a11y_support.run_on_private_bus()


def _closed_text(rest, quote):
    """The text before the quote that closes it in `rest`, or None if it is not closed there.

    The text may itself hold quotes: its end is the last one after which
    only the voice follows.
    """
    end = len(rest)
    while True:
        end = rest.rfind(quote, 0, end)
        if end < 0:
            return None
        if _AFTER_TEXT.match(rest[end + 1 :]):
            return rest[:end]


def read_speech(lines, complete=True):
    """What Orca spoke in these lines of its debug log, in order, and how many lines that took.

    With `complete` false the log is still being written: a text that is
    not closed by its last line is left, with the lines after it, for the
    next read.
    """
    spoken = []
    i = 0
    while i < len(lines):
        found = _SPEECH.search(lines[i])
        if not found:
            i += 1
            continue
        quote = found.group(1)
        rest = lines[i][found.end() :]
        text = _closed_text(rest, quote)
        j = i + 1
        # A text with line breaks goes on over the lines after it, each
        # indented, until one closes it.
        while text is None and j < len(lines) and j - i < _MAX_LINES and not _TIME_STAMP.match(lines[j]):
            rest += "\n" + lines[j].removeprefix(_INDENT)
            text = _closed_text(rest, quote)
            j += 1
        if text is None and not complete and j == len(lines) and j - i < _MAX_LINES:
            return spoken, i
        if text is not None:
            spoken.append(text)
            i = j
        else:
            i += 1
    return spoken, len(lines)


def spoken_lines(log):
    """Everything Orca spoke, in order, from the whole text of its debug log."""
    return read_speech(log.split("\n"))[0]


class _PtyLog:
    """A pseudo-terminal for Orca's debug log, copied into a file as it comes.

    Orca opens its log with Python's default buffering, which holds back up
    to a few kilobytes in a file or pipe but flushes every line on a
    terminal.
    """

    def __init__(self, path):
        self.path = path
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # no "\r\n" for "\n", no echo, no line editing
        self.slave_path = os.ttyname(self.slave)
        self._lock = threading.Lock()
        self._data = bytearray()
        self._file = open(path, "wb")
        self._thread = threading.Thread(target=self._copy, daemon=True)
        self._thread.start()

    def _copy(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # every writer has closed the terminal
                break
            if not chunk:
                break
            with self._lock:
                self._data += chunk
                self._file.write(chunk)
                self._file.flush()

    def text(self):
        with self._lock:
            return self._data.decode(errors="replace")

    def lines_from(self, offset):
        """The whole lines written from byte `offset` on, and the offset after them."""
        with self._lock:
            end = self._data.rfind(b"\n", offset) + 1
            if end <= offset:
                return [], offset
            chunk = bytes(self._data[offset:end])
        return chunk.decode(errors="replace").split("\n")[:-1], end

    def close(self):
        os.close(self.slave)
        self._thread.join(5)
        os.close(self.master)
        self._file.close()


def _write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def home_environment(env, home, **more):
    """`env` with `home` for the home and the XDG folders inside it, GSettings in memory and the C locale.

    Whatever runs with it reads and writes no settings of the user's, and
    speaks English whatever the user's language.
    """
    env = dict(env)
    env.update(
        HOME=home,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        GSETTINGS_BACKEND="memory",
        LANG="C.UTF-8",
        **more,
    )
    env.pop("LANGUAGE", None)
    return env


def package_versions(*names):
    """The Debian releases of these packages (patterns allowed), as "name version, ..."."""
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\\n", *names], capture_output=True,
                             text=True, timeout=harness.scaled(harness.TOOL_TIMEOUT)).stdout
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return ", ".join(line for line in out.splitlines() if line.split()[1:])


class ScreenReader:
    """speech-dispatcher and Orca, started for one X session on the test's private bus.

    `session` is a harness.XSession whose environment carries the private
    session bus (the test runs under a11y_support.run_on_private_bus);
    `language` chooses the voice speech-dispatcher speaks with.
    """

    def __init__(self, session, timeout=None, language="en"):
        for tool in ("orca", "speech-dispatcher"):
            if shutil.which(tool) is None:
                raise harness.MissingTool(f"{tool} is not installed (scripts/deps.sh installs it)")
        if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_espeak-ng") and not shutil.which(
            "espeak-ng"
        ):
            raise harness.MissingTool("espeak-ng is not installed (scripts/deps.sh installs it)")
        self.session = session
        self.dir = tempfile.mkdtemp(prefix="orca-", dir=session.tmpdir)
        self.timeout = harness.scaled(START_TIMEOUT) if timeout is None else timeout
        self.language = language
        home = self._folder("home")
        runtime = self._folder("runtime")
        os.chmod(runtime, 0o700)
        self.env = home_environment(session.env, home, XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="x11")
        self._processes = []
        self._logs = []
        try:
            self._start_speech_dispatcher()
            self._start_orca()
        except BaseException:
            self.close()
            raise

    def _folder(self, *names):
        path = os.path.join(self.dir, *names)
        os.makedirs(path, exist_ok=True)
        return path

    def _spawn(self, name, args, env):
        log = open(os.path.join(self.dir, f"{name}.log"), "wb")
        self._logs.append(log)
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        self._processes.append(process)
        return process

    def _start_speech_dispatcher(self):
        """speech-dispatcher on a socket of its own, with espeak-ng speaking to no sound device."""
        config = self._folder("speech-dispatcher")
        self.socket = os.path.join(self.dir, "speechd.sock")
        _write(
            os.path.join(config, "speechd.conf"),
            "\n".join(
                [
                    'CommunicationMethod "unix_socket"',
                    f'SocketPath "{self.socket}"',
                    "Timeout 0",
                    "LogLevel 3",
                    f'LogDir "{self._folder("speechd-logs")}"',
                    'AudioOutputMethod "libao"',
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"',
                    'DefaultModule "espeak-ng"',
                    f'DefaultLanguage "{self.language}"',
                    "",
                ]
            ),
        )
        _write(os.path.join(config, "modules", "espeak-ng.conf"), "")
        # libao's own null driver takes the sound: no card, no sound server.
        _write(os.path.join(self.env["HOME"], ".libao"), "default_driver=null\nquiet\n")
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{self.socket}"
        self.speechd = self._spawn(
            "speech-dispatcher",
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--communication-method", "unix_socket", "--socket-path", self.socket,
             "--pid-file", os.path.join(self.dir, "speechd.pid")],
            self.env,
        )
        deadline = time.monotonic() + self.timeout
        while not os.path.exists(self.socket):
            if self.speechd.poll() is not None:
                raise OrcaError(f"speech-dispatcher ended ({self.speechd.returncode}); see {self.dir}")
            if time.monotonic() > deadline:
                raise OrcaError(f"speech-dispatcher made no socket within {self.timeout:.0f} s; see {self.dir}")
            time.sleep(0.05)

    def _start_orca(self):
        # Orca 43 will not start while any other Orca of the same user runs
        # (it asks pgrep), whatever display or bus that one serves: another
        # test's, or the user's own. This one serves only the test's
        # session, so the question is answered for that session alone: none.
        # Later releases ask their own session bus instead.
        shim = self._folder("bin")
        _write(os.path.join(shim, "pgrep"), "#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(shim, "pgrep"), 0o755)
        self.env["PATH"] = shim + os.pathsep + self.env.get("PATH", os.defpath)
        self.log_path = os.path.join(self.dir, "orca-debug.log")
        self._log = _PtyLog(self.log_path)
        self._read_to = 0
        self._unread = []
        self._spoken = []
        self.orca = self._spawn(
            "orca",
            ["orca", "--debug-file", self._log.slave_path, "--user-prefs", self._folder("orca-prefs")],
            self.env,
        )
        # Orca is ready once it has spoken its greeting.
        if not self.wait_for(lambda lines: lines, 0, self.timeout):
            raise OrcaError(f"Orca said nothing within {self.timeout:.0f} s; see {self.dir}")

    def version(self):
        """Orca's version, as it names it ("43.1")."""
        out = subprocess.run(["orca", "--version"], env=self.env, capture_output=True, text=True,
                             timeout=harness.scaled(harness.TOOL_TIMEOUT)).stdout
        found = re.search(r"\d+(?:\.\d+)+", out)
        return found.group(0) if found else out.strip()

    # ---- what was spoken

    def log(self):
        return self._log.text()

    def spoken(self):
        """Every line Orca has spoken so far."""
        # Read on from where the last call stopped: the log grows by
        # megabytes while the program is in use.
        lines, self._read_to = self._log.lines_from(self._read_to)
        self._unread += lines
        spoken, used = read_speech(self._unread, complete=False)
        self._spoken += spoken
        del self._unread[:used]
        return list(self._spoken)

    def mark(self):
        """A point in what was spoken, for spoken_since."""
        return len(self.spoken())

    def spoken_since(self, mark):
        return self.spoken()[mark:]

    def wait_for(self, predicate, mark, timeout=None):
        """The lines spoken since `mark` once predicate(lines) is true, or None after `timeout` s."""
        timeout = harness.scaled(SPEECH_TIMEOUT) if timeout is None else timeout
        deadline = time.monotonic() + timeout
        while True:
            lines = self.spoken_since(mark)
            if predicate(lines):
                return lines
            if self.orca.poll() is not None:
                raise OrcaError(f"Orca ended ({self.orca.returncode}); see {self.dir}")
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def settle(self, mark, quiet=None, timeout=None):
        """The lines spoken since `mark`, once nothing more has been said for `quiet` s.

        Stops waiting after `timeout` s even if the speech goes on.
        """
        quiet = min(harness.scaled(QUIET), QUIET_CAP) if quiet is None else quiet
        timeout = harness.scaled(SPEECH_TIMEOUT) if timeout is None else timeout
        deadline = time.monotonic() + timeout
        lines = self.spoken_since(mark)
        changed = time.monotonic()
        while True:
            time.sleep(0.05)
            now = time.monotonic()
            again = self.spoken_since(mark)
            if again != lines:
                lines, changed = again, now
            elif now - changed >= quiet or now > deadline:
                return lines
            if self.orca.poll() is not None:
                raise OrcaError(f"Orca ended ({self.orca.returncode}); see {self.dir}")

    # ---- the end

    def close(self):
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if hasattr(self, "_log"):
            self._log.close()
        for log in self._logs:
            log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def key_words(keys):
    """The words Orca may echo for these keys, lower case."""
    words = set()
    for key in keys:
        for part in key.lower().split("+"):
            words |= KEY_WORDS.get(part, {part})
    return words


class Step:
    """One thing the user did, and what was spoken after it."""

    def __init__(self, name, keys, lines, seconds):
        self.name = name
        self.keys = keys
        self.lines = lines
        self.seconds = seconds
        echoes = key_words(keys)
        # What the program made Orca say, less Orca's echo of the keys typed.
        self.said = [line for line in lines if line.strip().lower() not in echoes]

    def text(self):
        return "\n".join(self.said)

    def notes(self):
        """The transcript's "--" lines under the step, beside what was spoken: none here."""
        return []


class WalkedTest(unittest.TestCase):
    """The subject, walked through once in setUpClass with Orca beside it;
    each test judges one behaviour in the transcript.

    A test names TRANSCRIPT_NAME and PACKAGES and gives the hooks:
    start_subject (what must be up before Orca starts), walk_through (the
    walk, which keeps its steps in `steps`), close_subject and subject.
    """

    TRANSCRIPT_NAME = None
    # The Debian packages besides Orca that speak for the subject, named in the transcript.
    PACKAGES = ()
    # How the transcript's steps read, under its head.
    TRANSCRIPT_KEY = ("Each step: what was done (the keys typed), then each line Orca spoke.",)
    # What the walk keeps a step in.
    step_class = Step

    @classmethod
    def setUpClass(cls):
        cls.session = harness.XSession()
        cls.reader = None
        cls.steps = []
        cls.keep = False
        cls.version = "?"
        try:
            cls.start_subject()
            cls.reader = ScreenReader(cls.session)
            cls.version = cls.reader.version()
            cls.walk_through()
        except BaseException:
            cls.keep = True
            cls.tearDownClass()
            raise
        finally:
            cls.save_transcript()

    @classmethod
    def tearDownClass(cls):
        cls.close_subject()
        if cls.reader is not None:
            cls.reader.close()
            cls.reader = None
        if cls.session is not None:
            cls.session.close()
            if cls.keep:
                print(f"\nartifacts kept in {cls.session.tmpdir}", file=sys.stderr)
            else:
                shutil.rmtree(cls.session.tmpdir, ignore_errors=True)
            cls.session = None

    # ---- the hooks

    @classmethod
    def start_subject(cls):
        """What must be up before Orca starts; the walk starts the subject itself, after Orca."""

    @classmethod
    def walk_through(cls):
        raise NotImplementedError

    @classmethod
    def close_subject(cls):
        """Ends whatever of the subject is still running; it may never have started."""

    @classmethod
    def subject(cls):
        """What Orca spoke in, as the transcript's first line names it."""
        raise NotImplementedError

    # ---- the transcript

    @classmethod
    def save_transcript(cls):
        if not cls.steps:
            return
        cls.transcript = os.path.join(cls.session.tmpdir, cls.TRANSCRIPT_NAME) if cls.session else None
        if cls.transcript:
            cls.write_transcript(cls.transcript)
        folder = os.environ.get("VIBRELO_TRANSCRIPT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            cls.write_transcript(os.path.join(folder, cls.TRANSCRIPT_NAME))

    @classmethod
    def transcript_header(cls):
        """The lines at the transcript's head, without their "# "."""
        return [
            f"What Orca {cls.version} speaks in {cls.subject()}, step by step.",
            f"Beside: {package_versions(*cls.PACKAGES) or 'unknown'}.",
            *cls.TRANSCRIPT_KEY,
        ]

    @classmethod
    def write_transcript(cls, path):
        with open(path, "w", encoding="utf-8") as f:
            for line in cls.transcript_header():
                f.write(f"# {line}\n")
            for step in cls.steps:
                keys = f" ({' '.join(step.keys)})" if step.keys else ""
                f.write(f"\n== {step.name}{keys}\n")
                if not step.lines:
                    f.write("   (nothing)\n")
                for line in step.lines:
                    f.write("   " + line.replace("\n", "\n   ") + "\n")
                for note in step.notes():
                    f.write(f"-- {note}\n")

    # ---- the walk

    @classmethod
    def greeting(cls):
        """Keeps what Orca said as it started, before the subject; the mark after it."""
        greeting = cls.reader.spoken()
        cls.steps.append(cls.step_class("Orca starts", [], greeting, 0))
        return len(greeting)

    @classmethod
    def listen(cls, *keys):
        """Types the keys; what is spoken once speech has settled, and when the keys went in."""
        mark = cls.reader.mark()
        started = time.monotonic()
        if keys:
            desktop_support.type_keys(cls.session, *keys)
        echoes = key_words(keys)
        cls.reader.wait_for(lambda lines: any(line.strip().lower() not in echoes for line in lines), mark,
                            harness.scaled(ANSWER_TIMEOUT))
        return cls.reader.settle(mark), started

    @classmethod
    def keep_step(cls, step, started, activates=False):
        """Keeps the step; `activates`: the main window has the focus back, and is left alone for a moment."""
        if activates:
            time.sleep(max(0.0, harness.scaled(ACTIVATION_SETTLE) - (time.monotonic() - started)))
        cls.steps.append(step)
        return step

    # ---- judging a step

    def step(self, name):
        return next(s for s in self.steps if s.name == name)

    def fail_on(self, step, message):
        type(self).keep = True
        heard = "\n  ".join(step.lines) or "(nothing)"
        where = f"\ntranscript: {self.transcript}" if getattr(self, "transcript", None) else ""
        self.fail(f"{step.name}: {message}; Orca spoke:\n  {heard}{where}")

    def assert_heard(self, step, pattern, what):
        if not re.search(pattern, step.text(), re.IGNORECASE):
            self.fail_on(step, f"{what} is not spoken")
