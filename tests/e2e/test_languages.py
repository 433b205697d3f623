#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Vibrelo in every language it ships, and the two test
languages: what a student of each language sees, and hears.

Seen: on one Xvfb the real program is started once per language
(LANGUAGE=<lang>), and its main window, parameters dialog and animation
dialog are each saved as a picture, PICTURES/<lang>/<window>.png, and
checked for cut text. Every control's place and name come from AT-SPI, as
a screen reader reads them; its text's place from AT-SPI's Text interface
where the toolkit gives one (Qt 6.4 gives none to labels and buttons), else
from the picture: the ink of the text (its dark grey pixels) inside the
control. A text is cut where its ink lies on a push button's frame, or lies
near the control's edge while the whole text, the control's name laid out
by Pango in the toolkit's font, takes more pixels than the ink covers. A
control is misplaced when it overlaps another without holding it, or
reaches past its window. Each fault is reported by language, window,
control and text, and all of them together at the end.

Heard: Orca, with speech-dispatcher's espeak-ng voice of the language, in
German, Arabic, Japanese, Russian and Chinese: at start-up the plot's name
and description, whose period has the language's decimal sign, and as the
parameters dialog opens its title and its first bar's name and value. The
words expected are the catalogue's own (the PO file compiled with msgfmt).
Where the toolkit gives the bar's value in words (Qt 6.8 on) they must be
heard; before, the reader words the bare number itself, in its own
language. The transcript goes to the session's folder, and also to
$VIBRELO_TRANSCRIPT_DIR/languages-orca.txt when that is set.

    test_languages.py --binary build/debug/vibrelo --plotref build/debug/tests/vibrelo_plotref \
        --pictures build/debug/e2e-pictures

The test starts itself again under dbus-run-session and an interpreter with
pyatspi (python3-pyatspi) when needed.
"""

import gettext
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y_support as a11y  # noqa: E402
import desktop_support as ds  # noqa: E402
import harness  # noqa: E402
import orca_support  # noqa: E402

ARGS = None
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PO_DIR = os.path.join(SOURCE, "po")


def shipped_languages():
    with open(os.path.join(PO_DIR, "LINGUAS"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


# English, the source, as the measure of the rest; every shipped language;
# the long and the right-to-left test languages, built in.
LANGUAGES = ["en", *shipped_languages(), "en_XA", "ar_XB"]
# The languages Orca is heard in, each with espeak-ng's voice for it: a
# Latin, a right-to-left and an East Asian script, one each.
SPOKEN_LANGUAGES = {"de": "de", "ar": "ar", "ja": "ja"}
TRANSCRIPT_NAME = "languages-orca.txt"
# The catalogue's texts that Orca must speak, by their English.
PLOT_TEXTS = (
    "Oscillation plot\tDisplacement of the X axis (dark red) and the Y axis (dark blue) against time over 10 seconds"
)
PLOT_SENTENCE = "Over %1, the X axis (dark red) %2; the Y axis (dark blue) %3."
SAME_CURVE = "is the same curve, drawn over it"
PARMS_TITLE = "Damped Oscillation Parameters"
# The first bar's 2.5 as a reader words the bare number.
SPOKEN_PERIOD = re.compile(r"(?<![\d.,])2[.,]50*(?![\d])")

# LANGUAGE counts only under a locale that is not C, as gettext's does: a
# UTF-8 locale compiled for the test, since the machine may have none.
LOCALE = "en_US.UTF-8"

# The roles whose objects show a text of their own.
TEXT_ROLES = {"label", "push button", "check box", "panel", "menu item", "radio button"}
# The roles of the parts of a window that are placed on it, text or not.
PLACED_ROLES = {*TEXT_ROLES, "slider", "scroll bar", "image"}
# Ink: the text's own pixels, dark and grey (a focus frame is blue, a
# button's frame lighter).
INK_DARKEST_BELOW = 160
INK_GREY_WITHIN = 40
# A push button's text on its frame: ink this close to its edge.
BUTTON_FRAME = 1
# A text cut between two letters ends a letter's gap from the edge: ink
# this close to it is looked at, and counts as cut when the whole text
# takes more pixels than it shows, beyond what two renderers of one font
# differ by.
NEAR_EDGE = 3
WIDTH_SLACK = 4
WIDTH_SHARE = 0.05
# The toolkit's default font on a desktop without settings, on Xvfb's screen.
FONT_FAMILY, FONT_POINTS, FONT_DPI = "DejaVu Sans", 9, 96

# How long a window may take to come and take the focus, on an idle machine.
WINDOW_WAIT = 10


# --------------------------------------------------------------- the catalogue


def catalogue(language):
    """The language's catalogue as the build makes it: po/<language>.po through msgfmt."""
    folder = tempfile.mkdtemp(prefix="vibrelo-mo-")
    try:
        mo = os.path.join(folder, f"{language}.mo")
        subprocess.run(["msgfmt", "-o", mo, os.path.join(PO_DIR, f"{language}.po")], check=True,
                       timeout=harness.scaled(harness.TOOL_TIMEOUT))
        with open(mo, "rb") as f:
            return gettext.GNUTranslations(f)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def fill(text, *values):
    """The catalogue's %1, %2 ... filled in."""
    return re.sub(r"%(\d)", lambda m: values[int(m.group(1)) - 1], text)


def pattern_of(text):
    """A pattern that finds the text with anything in the place of each %N."""
    return ".+?".join(re.escape(part.strip()) for part in re.split(r"%\d", text) if part.strip())


# --------------------------------------------------------------- what is shown


def make_locale(folder):
    """Compiles LOCALE into `folder`; the LOCPATH that names it."""
    if shutil.which("localedef") is None:
        raise harness.MissingTool("localedef is not installed (libc-bin)")
    path = os.path.join(folder, "locales")
    os.makedirs(path, exist_ok=True)
    language, charset = LOCALE.split(".")
    # localedef ends with 1 on mere warnings and still writes the locale.
    subprocess.run(["localedef", "-i", language, "-f", charset, os.path.join(path, LOCALE)], capture_output=True,
                   timeout=harness.scaled(120))
    if not os.path.isdir(os.path.join(path, LOCALE)):
        raise harness.HarnessError(f"localedef made no {LOCALE} (scripts/deps.sh installs `locales`)")
    return path


def language_environment(env, language, locpath):
    env = {k: v for k, v in env.items() if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE", "LOCPATH"))}
    env.update(LANG=LOCALE, LANGUAGE=language, LOCPATH=locpath)
    return env


def application_of(pid):
    """The program's application object on the accessibility bus, by its process; None if it is not there."""
    pyatspi = a11y._atspi()
    return a11y.wait_for(
        lambda: next((a for a in a11y.children(pyatspi.Registry.getDesktop(0)) if a.get_process_id() == pid), None),
        harness.scaled(WINDOW_WAIT),
    )


def value_text(app, words):
    """The words a reader is given for the value of the shown slider named by all of `words`, or None.

    The toolkit gives them as the slider's "valuetext" attribute from Qt 6.8
    on; an older one gives only the number, which the reader words itself.
    """
    slider = a11y.wait_for(
        lambda: next((d for d in a11y.descendants(app) if a11y.role(d) == "slider" and a11y.is_showing(d)
                      and all(w in a11y.name(d) for w in words)), None),
        harness.scaled(WINDOW_WAIT),
    )
    if slider is None:
        return None
    attributes = dict(a.split(":", 1) for a in slider.getAttributes() if ":" in a)
    return attributes.get("valuetext")


class Control:
    """One object of a window as AT-SPI gives it: role, name, rectangle in
    the window's pixels (x, y, width, height) and, where the toolkit gives a
    Text interface, the rectangle its characters cover."""

    def __init__(self, role, name, rect, text_rect=None):
        self.role = role
        self.name = name
        self.rect = rect
        self.text_rect = text_rect

    def __str__(self):
        x, y, w, h = self.rect
        return f"{self.role} {self.name!r} at ({x}, {y}) {w}x{h}"


def _rect(extents, origin=(0, 0)):
    return extents.x - origin[0], extents.y - origin[1], extents.width, extents.height


def _text_rect(acc, origin):
    """The rectangle the object's characters cover, in the window's pixels
    (`origin`: the window's place on the screen), or None without a Text interface."""
    pyatspi = a11y._atspi()
    try:
        text = acc.queryText()
    except NotImplementedError:
        return None
    count = text.characterCount
    if count <= 0:
        return None
    # On the screen: the sizes of pyatspi's window coordinates are not the objects'.
    boxes = [text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS) for i in range(count)]
    boxes = [b for b in boxes if b[2] > 0 and b[3] > 0]
    if not boxes:
        return None
    x0, y0 = min(b[0] for b in boxes) - origin[0], min(b[1] for b in boxes) - origin[1]
    x1, y1 = max(b[0] + b[2] for b in boxes) - origin[0], max(b[1] + b[3] for b in boxes) - origin[1]
    return x0, y0, x1 - x0, y1 - y0


def controls_of(window_acc):
    """The shown objects placed on a top-level window, by their roles."""
    pyatspi = a11y._atspi()
    window = window_acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    origin = window.x, window.y
    out = []
    for acc in a11y.descendants(window_acc):
        role = a11y.role(acc)
        if role not in PLACED_ROLES or not a11y.is_showing(acc):
            continue
        rect = _rect(acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), origin)
        if rect[2] <= 0 or rect[3] <= 0:
            continue
        out.append(Control(role, a11y.name(acc), rect, _text_rect(acc, origin) if role in TEXT_ROLES else None))
    return out


def inside(inner, outer):
    (x, y, w, h), (X, Y, W, H) = inner, outer
    return X <= x and Y <= y and x + w <= X + W and y + h <= Y + H


def overlap(a, b):
    (x, y, w, h), (X, Y, W, H) = a, b
    return min(x + w, X + W) > max(x, X) and min(y + h, Y + H) > max(y, Y)


def is_ink(pixel):
    return max(pixel) < INK_DARKEST_BELOW and max(pixel) - min(pixel) <= INK_GREY_WITHIN


def ink_box(shot, control, others):
    """(left, top, right, bottom), inclusive, of the text's ink in the
    control's rectangle, leaving out the controls it holds; None without ink."""
    x, y, w, h = control.rect
    held = [o.rect for o in others if o is not control and inside(o.rect, control.rect) and o.rect != control.rect]
    left = top = right = bottom = None
    for row in range(max(y, 0), min(y + h, shot.height)):
        for col in range(max(x, 0), min(x + w, shot.width)):
            if any(X <= col < X + W and Y <= row < Y + H for X, Y, W, H in held):
                continue
            if is_ink(shot.pixel(col, row)):
                left = col if left is None else min(left, col)
                right = col if right is None else max(right, col)
                top = row if top is None else top
                bottom = row
    return None if left is None else (left, top, right, bottom)


def text_width(text):
    """How many pixels wide the text's ink is, laid out by Pango (HarfBuzz
    and fontconfig, as the toolkit lays it out) in the toolkit's default
    font; None for a blank text."""
    # Direction marks take no room, and Pango lays out no text of them alone.
    text = BIDI_MARKS.sub("", text).strip()
    if not text:
        return None
    if text not in _widths:
        # ImageMagick's Pango delegate now and then aborts without a word
        # (SIGABRT, some one run in sixty with others beside it, more on a
        # loaded machine): it is asked again, a moment later.
        said = []
        for _attempt in range(6):
            done = subprocess.run(
                ["convert", "-density", str(FONT_DPI), "-font", FONT_FAMILY, "-pointsize", str(FONT_POINTS),
                 "-define", "pango:markup=false", "-background", "white", "-fill", "black", f"pango:{text}", "-trim",
                 "-format", "%w", "info:"],
                capture_output=True, timeout=harness.scaled(harness.TOOL_TIMEOUT),
            )
            out = done.stdout.decode().strip()
            if done.returncode == 0 and out.isdigit():
                break
            said.append(f"status {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
            time.sleep(harness.scaled(0.2))
        else:
            raise harness.HarnessError(
                f"ImageMagick laid out no {text!r} with Pango (imagemagick's pango delegate): {'; '.join(said)}"
            )
        _widths[text] = int(out)
    return _widths[text]


_widths = {}
BIDI_MARKS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")
# A read-out's name is its value with the unit in words ("0,0000 seconds");
# it shows the number alone.
READOUT = re.compile(r"^\s*-?\d+[.,]\d+(?=\s+\S)")


def shown_text(control):
    """The text the control shows, as far as its name tells it."""
    if control.role == "label":
        number = READOUT.match(BIDI_MARKS.sub("", control.name))
        if number:
            return number.group()
    return control.name


def cut_edges(control, box, width_of):
    """The edges of the control where its text is cut: its ink (box,
    inclusive) lies on a push button's frame, or lies near an edge and is
    narrower than the whole text takes (`width_of` measures a text; the
    control's name is its text, where the two differ the ink lies clear)."""
    x, _, w, _ = control.rect
    left, _, right, _ = box
    margins = {"left": left - x, "right": x + w - 1 - right}
    if control.role == "push button":
        on_frame = [edge for edge, margin in margins.items() if margin <= BUTTON_FRAME]
        if on_frame:
            return on_frame
    near = [edge for edge, margin in margins.items() if margin <= NEAR_EDGE]
    if not near:
        return []
    whole = width_of(shown_text(control))
    shown = right - left + 1
    return near if whole is not None and whole > shown + WIDTH_SLACK + whole * WIDTH_SHARE else []


def faults_in(shot, controls, width_of=text_width):
    """What is wrong with the texts and places of one window's controls, one line each."""
    faults = []
    window = (0, 0, shot.width, shot.height)
    for c in controls:
        if not inside(c.rect, window):
            faults.append(f"{c} reaches past its window ({shot.width}x{shot.height})")
        if c.role not in TEXT_ROLES:
            continue
        if c.text_rect is not None:
            if not inside(c.text_rect, c.rect):
                tx, ty, tw, th = c.text_rect
                faults.append(f"{c}: its text is cut, its characters cover ({tx}, {ty}) {tw}x{th}")
            continue
        box = ink_box(shot, c, controls)
        edges = cut_edges(c, box, width_of) if box is not None else []
        if edges:
            whole = width_of(shown_text(c))
            shown = f", {box[2] - box[0] + 1} of its {whole} pixels shown" if whole else ""
            faults.append(f"{c}: its text is cut, at the {' or '.join(edges)} edge{shown}")
    for i, a in enumerate(controls):
        for b in controls[i + 1 :]:
            if overlap(a.rect, b.rect) and not inside(a.rect, b.rect) and not inside(b.rect, a.rect):
                faults.append(f"{a} overlaps {b}")
    return faults


class FaultRulesTest(unittest.TestCase):
    """The rules that judge a window, on small pictures made here."""

    GREY, BLACK, FRAME, BLUE = (239, 239, 239), (0, 0, 0), (171, 171, 171), (48, 140, 198)

    def picture(self, width, height, paint):
        pixels = bytearray(bytes(self.GREY) * width * height)
        for (x, y), colour in paint.items():
            pixels[(y * width + x) * 3 : (y * width + x) * 3 + 3] = bytes(colour)
        return harness.Image(width, height, pixels)

    def test_a_text_is_cut_where_it_shows_less_than_it_takes_at_an_edge(self):
        # Each row: the control, the columns its ink covers in a 40 pixel
        # wide control, the pixels its whole text takes, the edges cut.
        for what, role, ink_columns, whole, edges in [
            ("a label whose text fits", "label", range(3, 25), 22, []),
            ("a label that fits to its last pixel", "label", range(3, 40), 38, []),
            ("a label cut between two letters", "label", range(5, 37), 60, ["right"]),
            # Right-aligned, it also ends at its right edge, as it does whole.
            ("a right-aligned label cut at the left", "label", range(1, 39), 60, ["left", "right"]),
            ("a read-out named with more than it shows", "label", range(8, 30), 60, []),
            ("a button's text clear of its frame", "push button", range(3, 37), 34, []),
            ("a button's text on its frame", "push button", range(1, 39), 38, ["left", "right"]),
            ("a button's symbol, named in words", "push button", range(15, 25), 60, []),
        ]:
            with self.subTest(what):
                control = Control(role, "t", (0, 0, 40, 10))
                paint = {(x, 5): self.BLACK for x in ink_columns}
                if role == "push button":  # the frame is no ink
                    paint.update({(x, y): self.FRAME for x in (0, 39) for y in range(10)})
                shot = self.picture(40, 10, paint)
                self.assertEqual(cut_edges(control, ink_box(shot, control, [control]), lambda _: whole), edges)

    def test_a_focus_frame_and_held_controls_are_no_ink(self):
        box = Control("panel", "X Axis", (0, 0, 30, 20))
        label = Control("label", "Period:", (2, 8, 27, 10))
        paint = {(x, 2): self.BLACK for x in range(1, 10)}  # the title
        paint.update({(x, 12): self.BLACK for x in range(2, 29)})  # the label's text, which ends at the box's edge
        paint.update({(29, y): self.BLUE for y in range(20)})
        shot = self.picture(30, 20, paint)
        self.assertEqual(ink_box(shot, box, [box, label]), (1, 2, 9, 2))

    def test_places_are_judged_against_each_other_and_the_window(self):
        shot = self.picture(40, 20, {})
        group = Control("panel", "X Axis", (0, 0, 30, 20))
        for what, controls, expected in [
            ("a group and what it holds", [group, Control("slider", "Period", (2, 2, 20, 5))], []),
            ("two that overlap", [Control("label", "a", (0, 0, 10, 5)), Control("check box", "b", (8, 2, 10, 5))],
             ["overlaps"]),
            ("one past the window", [Control("push button", "OK", (35, 0, 10, 5))], ["reaches past"]),
        ]:
            with self.subTest(what):
                faults = faults_in(shot, controls, lambda _: None)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, words in zip(faults, expected):
                    self.assertIn(words, fault)


class LanguagePicturesTest(unittest.TestCase):
    """Each language on one Xvfb: the program started once, its three
    windows saved and checked."""

    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = harness.XSession()
        cls.keep = False
        try:
            a11y.program_environment(cls.session)
            cls.locpath = make_locale(cls.session.tmpdir)
        except BaseException:
            cls.tearDownClass()
            raise
        cls.pictures = ARGS.pictures or os.path.join(cls.session.tmpdir, "pictures")
        cls.found = {}

    @classmethod
    def tearDownClass(cls):
        if cls.session is None:
            return
        cls.session.close()
        if cls.keep:
            print(f"\nartifacts kept in {cls.session.tmpdir}", file=sys.stderr)
        else:
            shutil.rmtree(cls.session.tmpdir, ignore_errors=True)
        cls.session = None
        if cls.found:
            print("\ncut or misplaced, by language:", file=sys.stderr)
            for language, faults in cls.found.items():
                print(f"  {language}: {len(faults)}", file=sys.stderr)
                for fault in faults:
                    print(f"    {fault}", file=sys.stderr)

    def application(self, pid):
        app = application_of(pid)
        if app is None:
            self.fail(f"the program (process {pid}) is not on the accessibility bus")
        return app

    def top_level(self, app, role):
        found = a11y.wait_for(
            lambda: next((w for w in a11y.children(app) if a11y.role(w) == role and a11y.is_showing(w)), None),
            harness.scaled(WINDOW_WAIT),
        )
        if found is None:
            self.fail(f"no {role} of the program on the accessibility bus")
        return found

    def open_window(self, program, keys, before):
        ds.type_keys(self.session, *keys)
        window = ds.wait_for_new_window(self.session, program.pid, before)
        if window is None or not ds.wait_for_focus(self.session, window):
            self.fail(f"{' '.join(keys)} brought up no window that took the keys")
        return window

    def look_at(self, language, name, window, window_acc, faults):
        """Saves the window's picture and adds what is wrong in it to `faults`."""
        shot = ds.settled_screenshot(self.session, window)
        # The objects are read once the picture holds: their places are those shown.
        controls = controls_of(window_acc)
        folder = os.path.join(self.pictures, language)
        os.makedirs(folder, exist_ok=True)
        shot.save(os.path.join(folder, f"{name}.png"))
        if not any(c.role in TEXT_ROLES for c in controls):
            self.fail(f"{language}: the {name} has no object with a text on the accessibility bus")
        faults += [f"{language} {name}: {fault}" for fault in faults_in(shot, controls)]

    def check_language(self, language):
        session = self.session
        session.env = language_environment(session.env, language, self.locpath)
        program = harness.Program(session, ARGS.binary)
        try:
            main = session.wait_for_window(harness.TITLE_REGEX, process=program.process)
            session.focus(main)
            matched, shot, _, _, _ = harness.wait_for_picture(session, main, ARGS.plotref, session.tmpdir)
            if not matched:
                type(self).keep = True
                shot.save(os.path.join(session.tmpdir, f"{language}-main.png"))
                self.fail(f"{language}: the main window never showed the plot")
            app = self.application(program.pid)
            faults = []
            self.look_at(language, "main-window", main, self.top_level(app, "frame"), faults)
            for name, key in [("parameters", "F6"), ("animation", "F5")]:
                before = ds.visible_windows(session, program.pid)
                window = self.open_window(program, [key], before)
                self.look_at(language, name, window, self.top_level(app, "dialog"), faults)
                ds.type_keys(session, "Escape")
                if not ds.wait_gone(session, program.pid, window) or not ds.wait_for_focus(session, main):
                    self.fail(f"{language}: Escape did not close the {name} dialog")
            ds.type_keys(session, "F3")
            fault = harness.exit_fault(program, f"F3 in {language}", stderr=None)
            if fault:
                self.fail(fault)
        finally:
            program.kill()
        if faults:
            type(self).found[language] = faults
            self.fail(f"{language}: {len(faults)} cut or misplaced:\n  " + "\n  ".join(faults))


def _language_test(language):
    def test(self):
        self.check_language(language)

    test.__doc__ = f"The windows in {language}: pictures, and no cut text."
    return test


for _language in LANGUAGES:
    setattr(LanguagePicturesTest, f"test_windows_in_{_language}", _language_test(_language))


class LanguageScreenReaderTest(unittest.TestCase):
    """Orca beside the program in each spoken language, on one Xvfb: Orca
    and speech-dispatcher started anew with the language's voice, then the
    program, which is listened to at its start and as the parameters
    dialog opens."""

    session = None

    @classmethod
    def setUpClass(cls):
        if ARGS.windows_only:
            raise unittest.SkipTest("--windows-only: Orca is heard in the other build")
        cls.session = harness.XSession()
        cls.keep = False
        try:
            a11y.program_environment(cls.session)
            cls.locpath = make_locale(cls.session.tmpdir)
        except BaseException:
            cls.tearDownClass()
            raise
        cls.transcript = []

    @classmethod
    def tearDownClass(cls):
        if cls.session is None:
            return
        cls.session.close()
        if cls.transcript:
            path = os.path.join(cls.session.tmpdir, TRANSCRIPT_NAME)
            folder = os.environ.get("VIBRELO_TRANSCRIPT_DIR")
            for target in [path, *([os.path.join(folder, TRANSCRIPT_NAME)] if folder else [])]:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as f:
                    f.write("# What Orca speaks of the program in each language: each step, then each line spoken.\n")
                    f.write("\n".join(cls.transcript) + "\n")
        if cls.keep:
            print(f"\nartifacts kept in {cls.session.tmpdir}", file=sys.stderr)
        else:
            shutil.rmtree(cls.session.tmpdir, ignore_errors=True)
        cls.session = None

    def keep_step(self, language, name, lines):
        self.transcript.append(f"\n== {language}: {name}")
        self.transcript += [f"   {line}" for line in lines] or ["   (nothing)"]
        return "\n".join(lines)

    def fail_on(self, language, step, heard, message):
        type(self).keep = True
        self.fail(f"{language}, {step}: {message}; Orca spoke:\n  " + (heard.replace("\n", "\n  ") or "(nothing)"))

    def assert_heard(self, language, step, heard, text, what):
        """`text` (a string, or a compiled pattern) is in what was heard."""
        pattern = text if isinstance(text, re.Pattern) else re.compile(re.escape(text))
        if not pattern.search(heard):
            self.fail_on(language, step, heard, f"{what} ({pattern.pattern!r}) is not spoken")

    def listen(self, reader, heard_all, keys=()):
        """Types the keys; what is spoken once `heard_all` holds of it, or once speech settles."""
        mark = reader.mark()
        if keys:
            ds.type_keys(self.session, *keys)
        lines = reader.wait_for(lambda lines: heard_all("\n".join(lines)), mark)
        return lines if lines is not None else reader.settle(mark)

    def check_language(self, language):
        voice = SPOKEN_LANGUAGES[language]
        if not espeak_voice(voice):
            self.fail(f"espeak-ng has no voice for {voice} (espeak-ng-data)")
        texts = catalogue(language)
        sign = texts.pgettext("decimal sign", ".")
        # The first bar at the opening, 2.5 s, as a reader is told it.
        period = fill(texts.gettext("%1 %2"), f"2{sign}5000", texts.gettext("seconds"))
        plot_name = texts.gettext(PLOT_TEXTS).split("\t")[0]
        sentence = re.compile(pattern_of(texts.gettext(PLOT_SENTENCE)), re.DOTALL)
        same = texts.gettext(SAME_CURVE)
        span = fill(texts.ngettext("%1 second", "%1 seconds", 10), "10")
        title = texts.gettext(PARMS_TITLE)
        bar = [texts.gettext("X Axis"), texts.gettext("Period:").rstrip(":")]

        session = self.session
        reader = orca_support.ScreenReader(session, language=voice)
        program = None
        try:
            reader.spoken()
            session.env = language_environment(session.env, language, self.locpath)
            program = harness.Program(session, ARGS.binary)
            main = session.wait_for_window(harness.TITLE_REGEX, process=program.process)
            session.focus(main)
            started = time.monotonic()
            described = self.listen(reader, lambda t: sentence.search(t) and same in t)
            heard = self.keep_step(language, "start-up", described)
            time.sleep(max(0.0, harness.scaled(orca_support.ACTIVATION_SETTLE) - (time.monotonic() - started)))
            heard_parms = self.keep_step(
                language, "parameters dialog (F6)", self.listen(reader, lambda t: period in t and title in t, ["F6"])
            )
            app = application_of(program.pid)
            words = value_text(app, bar) if app is not None else None
            self.transcript.append(f"-- the first bar's value text: {words!r}")
            ds.type_keys(session, "Escape")
            ds.type_keys(session, "F3")
            program.wait_exit(harness.scaled(harness.EXIT_TIMEOUT))
        finally:
            if program is not None:
                program.kill()
            reader.close()
        self.assert_heard(language, "start-up", heard, plot_name, "the plot's name")
        self.assert_heard(language, "start-up", heard, sentence, "the plot's description")
        self.assert_heard(language, "start-up", heard, span, "the plot's span")
        self.assert_heard(language, "start-up", heard, same, "the Y curve under the X curve")
        self.assert_heard(language, "start-up", heard, period, "the X period, with the decimal sign")
        self.assert_heard(language, "parameters dialog", heard_parms, title, "the dialog's title")
        for word in bar:
            self.assert_heard(language, "parameters dialog", heard_parms, word, "the first bar's name")
        if words is not None:
            self.assert_heard(language, "parameters dialog", heard_parms, period, "the first bar's value in words")
        else:
            # The number alone, which the reader words and rounds itself,
            # in its own language: the decimal sign is the reader's.
            self.assert_heard(language, "parameters dialog", heard_parms, SPOKEN_PERIOD, "the first bar's value")


def espeak_voice(language):
    """True where espeak-ng has a voice of its own (not an MBROLA one) for the language."""
    if shutil.which("espeak-ng") is None:
        return os.path.isdir("/usr/lib/x86_64-linux-gnu/espeak-ng-data")
    out = subprocess.run(["espeak-ng", f"--voices={language}"], capture_output=True, text=True,
                         timeout=harness.scaled(harness.TOOL_TIMEOUT)).stdout
    # Each row: priority, language, age and gender, name, file, other languages.
    return any(not row.split()[4].startswith("mb/") for row in out.splitlines()[1:] if len(row.split()) > 4)


def _spoken_test(language):
    def test(self):
        self.check_language(language)

    test.__doc__ = f"Orca reads the plot and the first bar in {language}."
    return test


for _language in SPOKEN_LANGUAGES:
    setattr(LanguageScreenReaderTest, f"test_orca_in_{_language}", _spoken_test(_language))


def parse_more(parser):
    parser.add_argument("--pictures", help="the folder for the pictures, one folder per language in it")
    parser.add_argument("--windows-only", action="store_true", help="the windows' pictures and texts, without Orca")


if __name__ == "__main__":
    orca_support.run_on_private_bus()
    harness.run_tests(__doc__, globals(), more=parse_more)
