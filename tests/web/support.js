// SPDX-License-Identifier: MIT
// What the browser tests share: the page served from the web build on a
// loopback port of its own, the browser engine VIBRELO_ENGINE names (Debian's
// chromium, the default, or firefox-esr, driven through playwright-core, or
// WebKitGTK through webkit.js), what each engine's driver can do, the canvas
// read back, the reference plot, and waits that poll with a
// deadline scaled to the machine.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium, firefox } = require('playwright-core');
const { before, after } = require('node:test');

// The main window's title ends in its suffix, from its one home (kTitle,
// mainwnd/mainwnd.h); the page puts the program's name before it.
const titleSuffix = fs
  .readFileSync(path.join(__dirname, '..', '..', 'mainwnd', 'mainwnd.h'), 'utf8')
  .match(/kTitle = "([^"]*)"/)[1];
const mainTitle = new RegExp(titleSuffix.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$');

const buildDir = path.resolve(process.env.VIBRELO_WEB_BUILD || path.join(__dirname, '..', '..', 'build', 'web'));

// Waits scale with the machine: a loaded or small one gets longer.
const factor = Math.max(
  1,
  Number(process.env.VIBRELO_WAIT_FACTOR || 0) || Math.ceil((os.loadavg()[0] / Math.max(os.cpus().length, 1)) * 2) || 1,
);

// The browser engine the tests drive: chromium, firefox or webkit.
const engine = process.env.VIBRELO_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) {
  throw new Error(`VIBRELO_ENGINE is ${engine}: chromium, firefox or webkit`);
}

// What each engine's driver cannot ask of its browser, each with the reason
// a test skips for (never a fault of the page). WebKit's are webkit.js's own.
const limits = {
  chromium: {},
  firefox: {
    // The accessibility tree as a screen reader gets it and the
    // installability checks.
    cdp: 'Chrome DevTools Protocol is only in Chromium',
    pointerOutside: 'WebDriver BiDi moves no pointer outside the viewport',
    workerResponses: "Firefox over WebDriver BiDi gives no body of a response the page's service worker gave",
    touchPan: "WebDriver BiDi's touch pointer in Firefox never pans the page, wherever it swipes",
  },
  webkit: {
    pointerOutside: 'WebDriver moves no pointer outside the viewport',
    locale: 'WebKitWebDriver gives MiniBrowser no languages of the test’s choosing',
    rescale: 'GDK_SCALE, the scale of WebKitGTK, is set before its browser starts',
  },
};
function limitsOf() {
  if (engine !== 'webkit') return limits[engine];
  let own = {};
  try {
    own = require('./webkit.js').cannot || {};
  } catch {
    // launch() says what is missing.
  }
  return { ...limits.webkit, ...own };
}

// Why the engine cannot `what` ('touch', 'cdp', 'pointerOutside',
// 'responses', 'workerResponses', 'fractionalScale', 'windows', 'rescale':
// a new device scale under an open page), headed by its name; false where
// it can.
function cannot(what) {
  const why = limitsOf()[what];
  return why ? `${engine}: ${why}` : false;
}

// Skips the test `t` where the engine cannot one of `what`, saying why;
// true if it did.
function skips(t, ...what) {
  const why = what.map(cannot).find(Boolean);
  if (why) t.skip(why);
  return !!why;
}

// What the engine can, by name: { touch: false, cdp: true, ... }.
const engineCan = Object.fromEntries(
  [
    'touch',
    'touchPan',
    'cdp',
    'pointerOutside',
    'responses',
    'workerResponses',
    'fractionalScale',
    'windows',
    'rescale',
  ].map((what) => [what, !cannot(what)]),
);

// A program on PATH (or the path in `variable`), the first of `names` found.
function onPath(variable, names, hint) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`${names.join(' or ')} is not on PATH (${hint})`);
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// A static server of the build folder on 127.0.0.1; `offline()` makes it
// refuse every request, as a classroom without network would.
async function serve(dir = buildDir) {
  let refusing = false;
  const server = http.createServer((req, res) => {
    if (refusing) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(dir, decodeURIComponent(url.pathname)));
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    offline(on) {
      refusing = on;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

// Firefox, for a touch screen (`touch`) or not. Playwright sends a
// context's hasTouch to no Firefox over WebDriver BiDi, so a touch screen is
// the whole browser's: a pointer that is a finger ((pointer: coarse)), touch
// events and scroll bars over the page, by its preferences.
function launchFirefox(touch) {
  return firefox.launch({
    channel: 'moz-firefox-esr',
    executablePath: onPath('FIREFOX', ['firefox-esr', 'firefox'], 'scripts/deps.sh web-test installs firefox-esr'),
    headless: true,
    firefoxUserPrefs: touch
      ? {
          'ui.primaryPointerCapabilities': 1, // coarse, no hover
          'ui.allPointerCapabilities': 1,
          'dom.w3c_touch_events.enabled': 1,
          'dom.w3c_touch_events.legacy_apis.enabled': true,
          'dom.maxtouchpoints.testing.value': 5,
          // A phone's and a tablet's scroll bars lie over the page.
          'ui.useOverlayScrollbars': 1,
        }
      : {},
  });
}

// Playwright's tap in Firefox over WebDriver BiDi sends nothing: here it is
// the standard touch pointer's press and release where the finger lands.
if (engine === 'firefox') {
  const input = require(path.join(path.dirname(require.resolve('playwright-core')), 'lib/server/bidi/bidiInput.js'));
  const tap = input.RawTouchscreenImpl.prototype.tap;
  if (/^async tap\([^)]*\) \{\s*\}$/.test(String(tap))) {
    input.RawTouchscreenImpl.prototype.tap = async function (progress, x, y) {
      await progress.race(
        this._session.send('input.performActions', {
          context: this._session.sessionId,
          actions: [
            {
              type: 'pointer',
              id: 'vib_finger',
              parameters: { pointerType: 'touch' },
              actions: [
                { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
                { type: 'pointerDown', button: 0 },
                { type: 'pointerUp', button: 0 },
              ],
            },
          ],
        }),
      );
    };
  }
}

// A new device scale, and the page's size in CSS pixels, under an open page
// in Firefox, as zoom or a move to another monitor gives: WebDriver BiDi's
// own viewport command, sent on the page's session (Playwright offers no
// call for it).
async function rescale(page, width, height, devicePixelRatio) {
  if (engine !== 'firefox') throw new Error(`${engine}: no new device scale under an open page here`);
  const session = page._connection.toImpl(page).delegate._session;
  await session.send('browsingContext.setViewport', {
    context: session.sessionId,
    viewport: { width, height },
    devicePixelRatio,
  });
}

// The touch-screen Firefox beside each Firefox the tests launched, started
// when a test first asks for a touch screen and ended with it.
const touchFirefox = new WeakMap();
function touchBrowserOf(browser) {
  if (!touchFirefox.has(browser)) {
    const started = launchFirefox(true);
    touchFirefox.set(browser, started);
    const close = browser.close.bind(browser);
    browser.close = async (...args) => {
      await (await started).close();
      return close(...args);
    };
  }
  return touchFirefox.get(browser);
}

// The engine's browser (`which`, the one under test unless named), as a
// Playwright Browser (webkit.js offers the part of it the tests use).
async function launch(which = engine) {
  if (which === 'firefox') return launchFirefox(false);
  if (which === 'webkit') {
    let webkit;
    try {
      webkit = require('./webkit.js');
    } catch (e) {
      if (e.code !== 'MODULE_NOT_FOUND' || !String(e.message).includes('webkit.js')) throw e;
      throw new Error('VIBRELO_ENGINE=webkit needs tests/web/webkit.js, the WebDriver adapter, which is missing');
    }
    return webkit.launch({ factor });
  }
  const args = ['--disable-gpu', '--font-render-hinting=none'];
  // Chromium refuses its sandbox to root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({
    executablePath: onPath('CHROMIUM', ['chromium'], 'scripts/web.sh installs it'),
    headless: true,
    args,
  });
}

// What the page shows, as predicates for waitFor and page.evaluate. The
// desktop is busy (aria-busy) while the program loads or has input to handle.
const shows = {
  // The program waits for the user, its main window's plot shown.
  running: () => {
    const desktop = document.getElementById('desktop'),
      client = document.querySelector('.vib-frame .vib-client');
    return (
      document.getElementById('notice').hidden && !desktop.hasAttribute('aria-busy') && !!client && client.width > 0
    );
  },
  // The page's notice that the program has ended.
  ended: () =>
    !document.getElementById('notice').hidden &&
    document.getElementById('notice-text').textContent === 'Vibrelo has ended.',
  // The program has handled every input: it waits for the user, or it has ended.
  settled: () =>
    !document.getElementById('desktop').hasAttribute('aria-busy') || !document.getElementById('notice').hidden,
};

// The errors each opened page has reported, for a wait that times out to
// tell why the program stopped.
const errorsOf = new WeakMap();

// Opens the page and waits for the program to show its plot and wait for
// the user; every console error and page error is kept, and the test checks
// there were none.
// `touch`: a phone's or tablet's screen, whose pointer is a finger.
// `bypassCSP`: scripts the test itself puts into the page (axe-core) run
// past the page's Content Security Policy.
// `locale`: the browser's language, English unless a test asks for another,
// whatever the machine's own.
async function open(
  browser,
  url,
  {
    width = 1280,
    height = 900,
    deviceScaleFactor = 1,
    clock = true,
    touch = false,
    bypassCSP = false,
    locale = 'en-US',
  } = {},
) {
  if (touch && engine === 'firefox') browser = await touchBrowserOf(browser);
  const context = await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor,
    hasTouch: touch,
    isMobile: touch,
    bypassCSP,
    locale,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  errorsOf.set(page, errors);
  // The page's clock is the test's: it stands still, and timers run only
  // when the test moves it on (runFor).
  if (clock) await context.addInitScript(pinnedClock);
  await page.goto(url);
  await waitFor(page, shows.running, 'the first plot');
  return { context, page, errors };
}

// A clock for the page that stands still until runFor moves it on, and then
// fires what falls due, in order, each callback before the next one is
// looked for (a callback sets the program's next timer). It takes the place
// of the page's performance.now, setTimeout and clearTimeout.
function pinnedClock() {
  let now = 0,
    last = 0;
  const timers = new Map();
  performance.now = () => now;
  window.setTimeout = (f, ms) => {
    const id = ++last;
    timers.set(id, { at: now + Math.max(Number(ms) || 0, 0), f });
    return id;
  };
  window.clearTimeout = (id) => {
    timers.delete(id);
  };
  window.testClock = {
    // late: the clock jumps first and what fell due fires afterwards, as in
    // a tab whose timers the browser holds back.
    advance(ms, late = false) {
      const end = now + ms;
      if (late) now = end;
      for (;;) {
        let due = 0;
        for (const [id, t] of timers) if (t.at <= end && (!due || t.at < timers.get(due).at)) due = id;
        if (!due) break;
        const t = timers.get(due);
        timers.delete(due);
        now = Math.max(now, t.at);
        t.f();
      }
      now = end;
    },
  };
}

// Moves the page's pinned clock on by `ms`; `late`: as a background tab,
// whose timers fire only after the time has passed.
// A program that never waits again (a loop that wakes itself at once,
// forever) holds the page: the test fails rather than hangs.
async function runFor(page, ms, late = false) {
  let timer;
  const held = new Promise((resolve, reject) => {
    timer = setTimeout(
      () => reject(new Error(`the program did not wait again within ${ms} ms of its clock`)),
      10000 * factor,
    );
  });
  try {
    await Promise.race([page.evaluate(([n, l]) => window.testClock.advance(n, l), [ms, late]), held]);
  } finally {
    clearTimeout(timer);
  }
}

async function waitFor(page, predicate, what, arg) {
  const deadline = Date.now() + 10000 * factor;
  for (;;) {
    if (await page.evaluate(predicate, arg)) return;
    if (Date.now() > deadline) {
      const errors = errorsOf.get(page) || [];
      throw new Error(
        `timed out waiting for ${what}${errors.length ? `; the page reported: ${errors.join('; ')}` : ''}`,
      );
    }
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Waits until the program has handled every input: it waits in its loop
// with nothing queued, or it has ended.
async function settle(page) {
  await waitFor(page, shows.settled, 'the program to handle its input');
}

// The pixels of a canvas as RGB triples, row by row from the top.
async function canvasRgb(page, selector) {
  const { w, h, data } = await page.evaluate((sel) => {
    const c = document.querySelector(sel);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return { w: c.width, h: c.height, data: btoa(s) };
  }, selector);
  return { w, h, rgb: Buffer.from(data, 'base64') };
}

// The plot a client of `w` x `h` must show, from the reference renderer
// (built into the same folder, run under node).
function plotref(w, h, extra = []) {
  const out = path.join(
    os.tmpdir(),
    `vibrelo-plotref-${process.pid}-${w}x${h}-${extra.join('_').replace(/[^0-9_]/g, '')}.ppm`,
  );
  execFileSync('node', [path.join(buildDir, 'tests', 'vibrelo_plotref.js'), String(w), String(h), out, ...extra]);
  const ppm = fs.readFileSync(out);
  fs.unlinkSync(out);
  // "P6\nW H\n255\n" then the pixels.
  let at = 0,
    fields = 0;
  while (fields < 4) {
    while (ppm[at] === 0x20 || ppm[at] === 0x0a) at++;
    while (ppm[at] !== 0x20 && ppm[at] !== 0x0a) at++;
    fields++;
  }
  return { w, h, rgb: ppm.subarray(at + 1) };
}

function assertSamePicture(actual, expected, what) {
  assert.equal(actual.w, expected.w, `${what}: width`);
  assert.equal(actual.h, expected.h, `${what}: height`);
  if (!actual.rgb.equals(expected.rgb)) {
    let differ = 0,
      first = -1;
    for (let i = 0; i < expected.rgb.length; i += 3) {
      if (
        actual.rgb[i] !== expected.rgb[i] ||
        actual.rgb[i + 1] !== expected.rgb[i + 1] ||
        actual.rgb[i + 2] !== expected.rgb[i + 2]
      ) {
        differ++;
        if (first < 0) first = i / 3;
      }
    }
    assert.fail(
      `${what}: ${differ} pixels differ, the first at (${first % expected.w}, ${Math.floor(first / expected.w)})`,
    );
  }
}

// From now on, every announcement a live region of the page makes is kept;
// heard() hands over those made since it was last called, each as its words.
async function listen(page) {
  await page.evaluate(() => {
    window.vibHeard = [];
    new MutationObserver((records) => {
      for (const r of records) {
        const region = r.target.nodeType === 1 ? r.target.closest('[aria-live]:not([aria-live="off"])') : null;
        if (!region) continue;
        if (r.type === 'characterData') window.vibHeard.push(region.textContent.trim());
        // What is added to the region itself, with the words it holds.
        if (r.target !== region) continue;
        for (const n of r.addedNodes) if (n.textContent.trim()) window.vibHeard.push(n.textContent.trim());
      }
    }).observe(document.body, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
}

async function heard(page) {
  return page.evaluate(() => window.vibHeard.splice(0));
}

// A bar's position (0 to 100) where its thumb stands.
async function barPosition(bar) {
  return bar.locator('.vib-thumb').evaluate((t) => Math.round(Number(t.style.getPropertyValue('--vib-at')) * 100));
}

// The window whose title or label is `name`, as a locator.
function windowNamed(page, name) {
  return page.locator('.vib-window', {
    has: page.locator('.vib-title', { hasText: name }),
  });
}

// One server and one browser for all the tests of a file: started before
// the first, ended after the last.
function shared() {
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

module.exports = {
  assertSamePicture,
  barPosition,
  buildDir,
  canvasRgb,
  engine,
  engineCan,
  cannot,
  skips,
  factor,
  heard,
  launch,
  listen,
  open,
  plotref,
  rescale,
  runFor,
  serve,
  settle,
  shared,
  shows,
  mainTitle,
  titleSuffix,
  waitFor,
  windowNamed,
};
