#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real key presses in Vibrelo's web page: each browser (Debian's Chromium,
WebKitGTK's MiniBrowser, firefox-esr) shows the page on a window of its own
under a private Xvfb, with a profile of its own, and the keys go in through
XTEST as a user types them (xdotool), not through WebDriver, so that a key
the browser keeps for itself (F5 reloads in MiniBrowser whatever the page
does; F6 goes to the address bar in some browsers) does what it does for a
user.

What the page shows is read by a small probe script the test serves beside
the page (the page's own files are unchanged; the probe is a script of the
page's origin, which its policy lets in): whenever what it sees changes, it
posts which dialogs show, every bar's value, the animation's time and an id
of the page's load to the test's server. A reload is a new load id.

For each browser: Alt+P and Alt+A in the main window open the two dialogs
(the mnemonics of its menu reach the program in every browser), the arrow
keys move a bar; then F5, Ctrl+R and
F6, each as the browser takes it. After every reload the same values and
dialogs are back; a key the program took (F5 opens one more animation
dialog, F6 one more parameters dialog) leaves them as they were. At least
one of F5 and Ctrl+R must reload the page. After each, a click on the main
window's plot gives it the keys again, wherever the browser had put
them, and Alt+P still reaches the program.

    test_page_real_keys.py --page build/web [--browser NAME]...

Without Xvfb or xdotool the test says it is skipped (ctest's code 77); a
browser that is not installed is skipped alone.
"""

import argparse
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

ARGS = None
SCREEN = "1280x900x24"
PARMS_TITLE = "Damped Oscillation Parameters"
ANIM_TITLE = "Oscillation Animation"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# Limits on an idle machine, scaled to this one (harness.scaled): a browser
# showing the page and the program in it its plot; the page following a key;
# and how long a key the browser may keep is given to show what it did.
LOAD_TIMEOUT = 60
KEY_TIMEOUT = 10
QUIET = 3.0

# Reads what the page shows every 100 ms and posts it when it changed.
PROBE = r"""
'use strict';
(() => {
  const load = String(performance.timeOrigin) + '-' + Math.random().toString(36).slice(2);
  const shown = (el) => !!el && !el.closest('[hidden]') && el.getClientRects().length > 0;
  const windows = (title) =>
    Array.from(document.querySelectorAll('.vib-window')).filter((w) => {
      const t = w.querySelector('.vib-title');
      return shown(w) && !!t && t.textContent === title;
    });
  let last = '';
  setInterval(() => {
    const desktop = document.getElementById('desktop');
    const client = document.querySelector('.vib-frame .vib-client');
    const bars = {};
    for (const b of document.querySelectorAll('[role="slider"]'))
      if (shown(b)) bars[b.getAttribute('aria-label')] = b.getAttribute('aria-valuenow');
    const anim = windows('ANIM_TITLE');
    const readout = anim.length ? anim[anim.length - 1].querySelector('.vib-text[aria-hidden="true"]') : null;
    // Where a click lands on the main window's plot, uncovered by any
    // dialog, in the browser window's pixels: the page's place in it is what
    // the browser's own bars take above and beside it.
    let main = null;
    if (client) {
      const r = client.getBoundingClientRect();
      for (let i = 1; i < 8 && !main; i++)
        for (let j = 1; j < 8 && !main; j++) {
          const x = r.left + (r.width * (8 - i)) / 8,
            y = r.top + (r.height * j) / 8;
          const hit = document.elementFromPoint(x, y);
          if (hit && (hit === client || client.contains(hit)))
            main = [
              Math.round(x + (window.outerWidth - window.innerWidth)),
              Math.round(y + (window.outerHeight - window.innerHeight)),
            ];
        }
    }
    const state = {
      load,
      main,
      running:
        document.getElementById('notice').hidden && !desktop.hasAttribute('aria-busy') && !!client && client.width > 0,
      parms: windows('PARMS_TITLE').length,
      anim: anim.length,
      bars,
      time: readout ? readout.textContent.trim() : null,
    };
    const text = JSON.stringify(state);
    if (text === last) return;
    last = text;
    fetch('/vib-probe-report', { method: 'POST', body: text }).catch(() => {});
  }, 100);
})();
""".replace("ANIM_TITLE", ANIM_TITLE).replace("PARMS_TITLE", PARMS_TITLE)


class ProbedPage:
    """The page's folder on a free port of 127.0.0.1, with the probe in its index, and what the probe posts."""

    def __init__(self, folder):
        with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
            index = f.read()
        if '<script src="start.js"></script>' not in index:
            raise harness.HarnessError("the page's index.html starts no start.js: where would the probe go?")
        index = index.replace('<script src="start.js"></script>',
                              '<script src="vib-probe.js"></script>\n<script src="start.js"></script>').encode()
        probe = PROBE.encode()
        self.states = []
        self.lock = threading.Condition()
        page = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _send(self, body, kind):
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if path in ("/", "/index.html"):
                    self._send(index, "text/html; charset=utf-8")
                elif path == "/vib-probe.js":
                    self._send(probe, "text/javascript")
                else:
                    super().do_GET()

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
                self._send(b"", "text/plain")
                if self.path == "/vib-probe-report":
                    try:
                        state = json.loads(body)
                    except ValueError:
                        return
                    with page.lock:
                        page.states.append((time.monotonic(), state))
                        page.lock.notify_all()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def latest(self):
        with self.lock:
            return self.states[-1][1] if self.states else None

    def loads(self):
        with self.lock:
            return list(dict.fromkeys(s["load"] for _, s in self.states))

    def wait(self, what, predicate, timeout):
        """The first state, latest first, that satisfies the predicate within the time."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                if self.states and predicate(self.states[-1][1]):
                    return self.states[-1][1]
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"the page did not show {what} within {timeout:.0f} s; "
                                         f"last seen: {self.states[-1][1] if self.states else 'nothing'}")
                self.lock.wait(left)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One browser on the session's display, with a home and profile of its own, in a process group of its own."""

    def __init__(self, session, name, url):
        self.name = name
        self.dir = os.path.join(session.tmpdir, name)
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        env = dict(session.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        width, height = SCREEN.split("x")[:2]
        if name == "chromium":
            command = ["chromium", f"--user-data-dir={os.path.join(self.dir, 'profile')}",
                       "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync",
                       "--disable-gpu", "--window-position=0,0", f"--window-size={width},{height}",
                       # Chromium refuses its sandbox to root.
                       *(["--no-sandbox"] if os.geteuid() == 0 else []),
                       url]
        elif name == "firefox":
            profile = os.path.join(self.dir, "profile")
            os.makedirs(profile)
            with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
                f.write(FIREFOX_PREFS)
            command = ["firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                       "--width", width, "--height", height, url]
        else:
            # As a user starts it: the page's address alone. No GPU under Xvfb.
            env.update(WEBKIT_DISABLE_COMPOSITING_MODE="1", LIBGL_ALWAYS_SOFTWARE="1")
            command = [MINIBROWSER, url]
        self.log = open(os.path.join(self.dir, "browser.log"), "wb")
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def close(self):
        harness.end_group(self.process)
        self.log.close()


# A first start that shows the page and nothing else: no welcome, no
# default-browser question, no updates or reports, no restored session.
FIREFOX_PREFS = """\
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
"""

INSTALLED = {
    "chromium": lambda: shutil.which("chromium"),
    "minibrowser": lambda: os.access(MINIBROWSER, os.X_OK),
    "firefox": lambda: shutil.which("firefox-esr"),
}


def kept(state):
    """What a reload must keep: which dialogs show (at all), every bar's value and the time."""
    return {"parms": state["parms"] > 0, "anim": state["anim"] > 0, "bars": state["bars"], "time": state["time"]}


class RealKeysTest(unittest.TestCase):
    session = None

    @classmethod
    def setUpClass(cls):
        try:
            cls.session = harness.XSession(SCREEN)
        except harness.MissingTool as e:
            harness.skip_for(str(e))

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.close()

    def run_browser(self, name):
        if not INSTALLED[name]():
            missing = f"{name} is not installed (scripts/deps.sh test installs it)"
            if harness.tools_required():
                self.fail(f"{missing}; {harness.REQUIRE_VARIABLE}=1: every tool must be there")
            self.skipTest(missing)
        page = ProbedPage(os.path.abspath(ARGS.page))
        browser = Browser(self.session, name, page.url)
        self.log = []
        try:
            self.walk(name, page, browser)
        except BaseException:
            # What the screen showed when the walk failed, beside the browser's log.
            shot = os.path.join(browser.dir, "failed.png")
            self.session.run("import", "-window", "root", shot, check=False)
            print(f"{name}: the screen as the walk failed: {shot}; the browser's log: {browser.log.name}", flush=True)
            raise
        finally:
            browser.close()
            page.close()
            print(f"{name}: " + "; ".join(self.log), flush=True)

    def key(self, window, *keys):
        self.session.run("xdotool", "key", "--clearmodifiers", *keys)

    def main_window_takes_the_keys(self, window, page):
        """The browser's window focused and a click on the main window's plot: the keys go to the main window, whose
        menu's mnemonics Alt+P and Alt+A are."""
        self.session.focus(window)
        state = self.settled(page)
        self.assertIsNotNone(state["main"], "the page shows some of the main window's plot")
        x, y = state["main"]
        self.session.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")

    def after(self, page, posts, timeout):
        """The state once the page has done what a key did: something new posted within the time (else the key did
        nothing in the page), then quiet."""
        deadline = time.monotonic() + timeout
        with page.lock:
            while len(page.states) <= posts and time.monotonic() < deadline:
                page.lock.wait(max(deadline - time.monotonic(), 0))
        return self.settled(page)

    def settled(self, page):
        """The state once nothing has changed for a short while (the page has done what a key did)."""
        quiet = harness.scaled(QUIET)
        deadline = time.monotonic() + harness.scaled(LOAD_TIMEOUT)
        while time.monotonic() < deadline:
            with page.lock:
                at, state = page.states[-1]
            if time.monotonic() - at >= quiet and state["running"]:
                return state
            time.sleep(0.1)
        raise AssertionError(f"the page kept changing or did not run: {page.latest()}")

    def walk(self, name, page, browser):
        timeout = harness.scaled(KEY_TIMEOUT)
        first = page.wait("the first plot", lambda s: s["running"], harness.scaled(LOAD_TIMEOUT))
        window = self.session.wait_for_window("Vibrelo", timeout=harness.scaled(LOAD_TIMEOUT),
                                              process=browser.process)
        self.main_window_takes_the_keys(window, page)
        self.key(window, "alt+p")
        page.wait("the parameters dialog after Alt+P", lambda s: s["parms"] == 1, timeout)
        defaults = page.latest()["bars"]
        self.key(window, "Right", "Right", "Right")
        page.wait("a bar moved by the arrow keys", lambda s: s["bars"] and s["bars"] != defaults, timeout)
        self.main_window_takes_the_keys(window, page)
        self.key(window, "alt+a")
        page.wait("the animation dialog after Alt+A", lambda s: s["anim"] == 1, timeout)
        expected = kept(self.settled(page))
        self.assertEqual(expected["parms"], True)
        reloads = 0

        for keys in (["F5"], ["ctrl+r"], ["F6"]):
            loads = len(page.loads())
            before = page.latest()
            with page.lock:
                posts = len(page.states)
            self.key(window, *keys)
            after = self.after(page, posts, timeout)
            if len(page.loads()) > loads:
                reloads += 1
                self.log.append(f"{keys[0]} reloaded the page")
                self.assertEqual(kept(after), expected, f"after {keys[0]} reloaded the page in {name}")
            else:
                took = (after["anim"] > before["anim"]) if keys == ["F5"] else (after["parms"] > before["parms"])
                self.log.append(f"{keys[0]} " + ("reached the program" if took else "did nothing in the page"))
                self.assertEqual(kept(after), expected, f"after {keys[0]} in {name}")
            # The keys to the main window again, wherever the browser put
            # them; and Alt+P reaches the program still: one more parameters
            # dialog.
            self.main_window_takes_the_keys(window, page)
            count = self.settled(page)["parms"]
            self.key(window, "alt+p")
            page.wait(f"one more parameters dialog after {keys[0]} and Alt+P",
                      lambda s, n=count: s["parms"] == n + 1, timeout)
            self.assertEqual(kept(self.settled(page)), expected)
        self.assertGreater(reloads, 0, f"neither F5 nor Ctrl+R reloaded the page in {name}")
        self.assertNotEqual(first["load"], page.latest()["load"])

    def test_chromium(self):
        self.run_browser("chromium")

    def test_minibrowser(self):
        self.run_browser("minibrowser")

    def test_firefox(self):
        self.run_browser("firefox")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the built page's folder (build/web)")
    parser.add_argument("--browser", action="append", choices=sorted(INSTALLED),
                        help="only this browser (again for more); all three by default")
    ARGS, rest = parser.parse_known_args()
    if not os.path.isfile(os.path.join(ARGS.page, "vibrelo.js")):
        sys.exit(f"{ARGS.page} holds no built page (scripts/web.sh build makes build/web)")
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        harness.skip_for("Xvfb and xdotool are needed (xvfb, xdotool; scripts/deps.sh test installs them)")
    suite = unittest.TestSuite()
    for name in ARGS.browser or ("chromium", "minibrowser", "firefox"):
        suite.addTest(RealKeysTest(f"test_{name}"))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if len(result.skipped) == suite.countTestCases():
        harness.skip_for("no browser is installed")


if __name__ == "__main__":
    main()
