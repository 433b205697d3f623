# SPDX-License-Identifier: MIT
"""Helpers for reading and driving Vibrelo through AT-SPI, the accessibility
interface that Linux screen readers use.

The tests run on a private session bus (dbus-run-session), where the AT-SPI
bus and registry start on demand, so that they neither need nor disturb a
desktop session. pyatspi comes from Debian's python3-pyatspi, which installs
for the system's interpreter; run_on_private_bus() starts the test again
under that interpreter and bus when the current process has neither.
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

import harness

_MARK = "VIBRELO_A11Y_PRIVATE_BUS"
_RUNTIME_MARK = "VIBRELO_A11Y_RUNTIME"
_SYSTEM_PYTHON = "/usr/bin/python3"


class A11yError(Exception):
    pass


def _has_pyatspi(python):
    if not python or not os.access(python, os.X_OK):
        return False
    done = subprocess.run([python, "-c", "import pyatspi"], capture_output=True)
    return done.returncode == 0


def run_on_private_bus():
    """Replaces this process with itself on its own session bus, unless it runs on one already.

    The bus gets a runtime directory of its own too: the AT-SPI bus launcher
    puts its socket there (without one, in ~/.cache/at-spi, under a name that
    two tests running at once would share).
    """
    if os.environ.get(_MARK) == "1":
        runtime = os.environ.get(_RUNTIME_MARK)
        if runtime:
            atexit.register(shutil.rmtree, runtime, True)
        return
    python = next((p for p in (sys.executable, _SYSTEM_PYTHON) if _has_pyatspi(p)), None)
    if python is None:
        harness.skip_for("pyatspi is not installed (python3-pyatspi; scripts/deps.sh installs it)")
    dbus = shutil.which("dbus-run-session")
    if dbus is None:
        harness.skip_for("dbus-run-session is not installed (dbus; scripts/deps.sh installs it)")
    env = dict(os.environ)
    env[_MARK] = "1"
    runtime = tempfile.mkdtemp(prefix="vibrelo-a11y-")
    env["XDG_RUNTIME_DIR"] = env[_RUNTIME_MARK] = runtime
    os.execve(dbus, [dbus, "--", python, os.path.abspath(sys.argv[0]), *sys.argv[1:]], env)


def program_environment(session):
    """Makes Qt expose its accessibility tree without a screen reader asking for it first.

    The AT-SPI bus is up before the program starts, as on a desktop: when the
    program's own request starts it while the test's does, Qt may see the
    bus's name get an owner it had already been told of, and warns of that.
    """
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    _atspi().Registry.getDesktop(0)


def _atspi():
    # pyatspi calls parts of libatspi that are deprecated, and warns of it.
    warnings.filterwarnings("ignore", category=ImportWarning)
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    import pyatspi  # noqa: PLC0415 - only on the private bus, under an interpreter that has it

    return pyatspi


def wait_for(predicate, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def fresh(acc):
    """`acc` with its cached properties dropped, so that they are read anew."""
    try:
        acc.clearCache()
    except AttributeError:
        pass
    return acc


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def descendants(acc):
    for child in children(acc):
        yield child
        yield from descendants(child)


def _role_names():
    pyatspi = _atspi()
    return {
        int(value): key.removeprefix("ROLE_").lower().replace("_", " ")
        for key, value in vars(pyatspi).items()
        if key.startswith("ROLE_") and isinstance(value, int)
    }


_ROLE_NAMES = {}


def role(acc):
    """The object's role, named after pyatspi's constant for its number ("push button" for ROLE_PUSH_BUTTON).

    A screen reader gets the number; the words that libatspi has for one and
    the same role differ between releases (at-spi2-core 2.46 says "push
    button", 2.56 "button"), so they are not what a role is known by.
    """
    if not _ROLE_NAMES:
        _ROLE_NAMES.update(_role_names())
    number = int(acc.getRole())
    return _ROLE_NAMES.get(number, f"role {number}")


def name(acc):
    return fresh(acc).name or ""


def description(acc):
    return fresh(acc).description or ""


def states(acc):
    return {str(s) for s in acc.getState().getStates()}


def is_focused(acc):
    return _atspi().STATE_FOCUSED in acc.getState().getStates()


def is_showing(acc):
    return _atspi().STATE_SHOWING in acc.getState().getStates()


def find_application(app_name, timeout=20):
    """The program's application object on the accessibility bus."""
    desktop = _atspi().Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in children(desktop) if a.name == app_name), None), timeout)
    if app is None:
        raise A11yError(f"no application {app_name!r} on the accessibility bus within {timeout} s")
    return app


def find(acc, role_name=None, name_is=None, timeout=10, showing=False):
    """The first object under `acc` with this role and name, waiting for it to appear."""

    def look():
        for d in descendants(acc):
            if role_name is not None and role(d) != role_name:
                continue
            if name_is is not None and name(d) != name_is:
                continue
            if showing and not is_showing(d):
                continue
            return d
        return None

    found = wait_for(look, timeout)
    if found is None:
        raise A11yError(f"no {role_name or 'object'} named {name_is!r} within {timeout} s")
    return found


def find_all(acc, role_name):
    return [d for d in descendants(acc) if role(d) == role_name]


def window(app, role_name, name_is, timeout=10):
    """A top-level window of the program that is on the screen."""
    found = wait_for(
        lambda: next((w for w in children(app) if role(w) == role_name and name(w) == name_is and is_showing(w)), None),
        timeout,
    )
    if found is None:
        raise A11yError(f"no {role_name} {name_is!r} on the screen within {timeout} s")
    return found


def readouts(acc):
    """What the read-outs show, by what they show it for: {description: number}.

    A read-out's name is its number, and the time's carries its unit after
    it ("0.5000 seconds"), which is left off here."""
    out = {}
    for label in find_all(acc, "label"):
        what = description(label)
        if what:
            out[what] = (name(label).split() or [""])[0]
    return out


def press(acc):
    """Does the object's press action, as a screen reader's "activate" does."""
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            action.doAction(i)
            return
    raise A11yError(f"{role(acc)} {name(acc)!r} has no press action")


def grab_focus(acc):
    if not acc.queryComponent().grabFocus():
        raise A11yError(f"{role(acc)} {name(acc)!r} did not take the focus")


def set_value(acc, value):
    acc.queryValue().currentValue = value


def value(acc):
    """A slider's number, range and smallest step: (current, minimum, maximum, step)."""
    v = fresh(acc).queryValue()
    return v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement
