// SPDX-License-Identifier: MIT
// WebKit for the browser tests: Debian's WebKitGTK MiniBrowser driven
// through WebKitWebDriver (classic W3C WebDriver over HTTP), behind the part
// of playwright-core's Browser, BrowserContext, Page and Locator the tests
// use. Each context is a WebDriver session of its own driver on an X
// display of its own (Xvfb), so that its scale (GDK_SCALE) and its window's
// focus are its own, with an HTTP proxy of its own, which puts the
// context's init scripts and a listener for the page's errors into every
// page it loads, and which can refuse every request, as a classroom without
// network would.
'use strict';

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

// What WebKit's driver cannot do, each with the reason a test skips for.
const cannot = {
  touch: "WebKitWebDriver's touch pointer arrives as a mouse, and the page cannot be told it has a touch screen",
  fractionalScale: 'GDK_SCALE, the only way to set the scale of WebKitGTK, takes whole numbers',
  cdp: 'Chrome DevTools Protocol is only in Chromium',
  responses: 'WebDriver classic does not show the responses a page runs, nor what its service worker serves',
  windows: "the adapter drives one window per context, MiniBrowser's",
  pointerOutside: "WebDriver's pointer moves only within the page's viewport",
  narrow: "MiniBrowser's window is never narrower than its toolbar, 447 CSS px: no phone's viewport",
  rescale: 'WebKitGTK takes its scale from GDK_SCALE as it starts, and nothing changes it under an open page',
};

function miniBrowserPath() {
  if (process.env.WEBKIT_MINIBROWSER) return process.env.WEBKIT_MINIBROWSER;
  const libs = ['/usr/lib', '/usr/libexec'];
  for (const lib of libs) {
    if (!fs.existsSync(lib)) continue;
    const dirs = [lib].concat(fs.readdirSync(lib).map((d) => path.join(lib, d)));
    for (const dir of dirs) {
      for (const api of ['webkitgtk-6.0', 'webkit2gtk-4.1', 'webkit2gtk-4.0']) {
        const candidate = path.join(dir, api, 'MiniBrowser');
        if (fs.existsSync(candidate)) return candidate;
      }
    }
  }
  throw new Error('MiniBrowser is not installed (Debian: webkit2gtk-driver)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every display and driver still running: ended when node exits, also on a
// test run that is cut short, so that none outlives the tests (MiniBrowser
// ends with its display).
const running = new Set();
// And the copies of folders opened as file://.
const copies = new Set();
const endAll = () => {
  for (const child of running) child.kill('SIGTERM');
  for (const copy of copies) fs.rmSync(copy, { recursive: true, force: true });
};
process.on('exit', endAll);
// A signal ends them too, and then node as it would have ended.
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    endAll();
    process.kill(process.pid, signal);
  });
}

function started(child) {
  running.add(child);
  child.once('exit', () => running.delete(child));
  return child;
}

// Ends a child process and waits for it.
function end(child) {
  return new Promise((resolve) => {
    if (!child || child.exitCode !== null || child.signalCode !== null) {
      resolve();
      return;
    }
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

// The WebDriver key of each key name the tests press.
const keys = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE007',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  Escape: '\uE00C',
  Space: ' ',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Insert: '\uE016',
  Delete: '\uE017',
  Meta: '\uE03D',
};
for (let i = 1; i <= 12; i++) keys['F' + i] = String.fromCharCode(0xe031 + i - 1);

function keyOf(name) {
  if (keys[name]) return keys[name];
  if ([...name].length === 1) return name;
  throw new Error(`the WebKit adapter does not know the key ${name}`);
}

// What the proxy puts first into every page: a listener that keeps the
// page's errors and console errors until the adapter reads them.
function errorListener() {
  const log = [];
  Object.defineProperty(window, '__vibLog', { value: log });
  addEventListener('error', (e) => {
    const err = e.error;
    log.push({ kind: 'pageerror', text: err && err.name ? `${err.name}: ${err.message}` : String(e.message) });
  });
  addEventListener('unhandledrejection', (e) => {
    const r = e.reason;
    log.push({ kind: 'pageerror', text: r && r.name ? `${r.name}: ${r.message}` : String(r) });
  });
  for (const type of ['error', 'warn']) {
    const own = console[type];
    console[type] = function (...args) {
      log.push({ kind: 'console', type: type === 'warn' ? 'warning' : type, text: args.map(String).join(' ') });
      return own.apply(this, args);
    };
  }
}

// The page's side of a locator: its steps resolved to elements, as
// Playwright resolves them (text matched case-blind and with its spaces
// folded; a role's name exact or a part of it; hidden elements have no role).
function resolveInPage(steps, root) {
  const fold = (t) => String(t).replace(/\s+/g, ' ').trim();
  const matches = (text, m) => {
    if (m.regex) return new RegExp(m.regex, m.flags).test(text);
    if (m.exact) return fold(text) === m.text;
    return fold(text).toLowerCase().includes(fold(m.text).toLowerCase());
  };
  const hiddenForAria = (e) => {
    for (let n = e; n && n.nodeType === 1; n = n.parentElement) {
      if (n.getAttribute('aria-hidden') === 'true') return true;
      const st = getComputedStyle(n);
      if (st.display === 'none') return true;
    }
    return getComputedStyle(e).visibility !== 'visible';
  };
  const implicit = (e) => {
    const t = e.tagName.toLowerCase();
    if (t === 'button') return 'button';
    if (t === 'a' && e.hasAttribute('href')) return 'link';
    if (t === 'input') {
      const type = (e.getAttribute('type') || 'text').toLowerCase();
      if (type === 'checkbox') return 'checkbox';
      if (type === 'radio') return 'radio';
      if (type === 'range') return 'slider';
      if (['button', 'submit', 'reset'].includes(type)) return 'button';
      return 'textbox';
    }
    if (t === 'main') return 'main';
    if (t === 'dialog') return 'dialog';
    if (t === 'img') return 'img';
    return '';
  };
  const textFor = (e) => {
    let s = '';
    for (const n of e.childNodes) {
      if (n.nodeType === 3) s += n.textContent;
      else if (n.nodeType === 1 && n.getAttribute('aria-hidden') !== 'true') {
        const st = getComputedStyle(n);
        if (st.display !== 'none' && st.visibility === 'visible') s += nameOf(n, true);
      }
    }
    return s;
  };
  const nameOf = (e, inner) => {
    const by = e.getAttribute('aria-labelledby');
    if (by && !inner) {
      return by
        .split(/\s+/)
        .map((id) => document.getElementById(id))
        .filter(Boolean)
        .map((n) => textFor(n))
        .join(' ');
    }
    const label = e.getAttribute('aria-label');
    if (label && label.trim()) return label;
    if (e.tagName === 'INPUT' && e.labels && e.labels.length) return textFor(e.labels[0]);
    if (e.getAttribute('alt')) return e.getAttribute('alt');
    return textFor(e);
  };
  let set = [root || document.documentElement];
  for (const step of steps) {
    const next = [];
    for (const base of set) {
      if (step.kind === 'css') {
        for (const e of base.querySelectorAll(step.css)) {
          if (step.hasText && !matches(e.textContent, step.hasText)) continue;
          if (step.has && !resolveInPage(step.has, e).length) continue;
          if (step.hasNot && resolveInPage(step.hasNot, e).length) continue;
          next.push(e);
        }
      } else if (step.kind === 'role') {
        for (const e of base.querySelectorAll('*')) {
          const role = (e.getAttribute('role') || '').split(/\s+/)[0] || implicit(e);
          if (role !== step.role || hiddenForAria(e)) continue;
          if (step.name && !matches(fold(nameOf(e)), step.name)) continue;
          if (step.checked !== undefined && (e.getAttribute('aria-checked') === 'true') !== step.checked) continue;
          next.push(e);
        }
      } else if (step.kind === 'nth') {
        if (base === set[0]) {
          const at = step.n < 0 ? set.length + step.n : step.n;
          if (set[at]) next.push(set[at]);
        }
      }
    }
    set = [...new Set(next)];
  }
  return set;
}

function matcher(text, exact) {
  if (text instanceof RegExp) return { regex: text.source, flags: text.flags };
  return { text: String(text).replace(/\s+/g, ' ').trim(), exact: !!exact };
}

// A display of its own, whose number the server picks and tells; large
// enough for a tablet's viewport at scale 2 with MiniBrowser's toolbar.
async function startXvfb() {
  const xvfb = started(
    spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '4096x3072x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    }),
  );
  let log = '';
  xvfb.stderr.on('data', (d) => {
    log = (log + d).slice(-2000);
  });
  const display = await new Promise((resolve, reject) => {
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code}):\n${log}`)));
    readline.createInterface({ input: xvfb.stdio[3] }).once('line', resolve);
  });
  return { xvfb, display: ':' + display.trim() };
}

// Gives MiniBrowser's window the display's keyboard focus, as a user's
// click on it would: without a window manager no window has it, and the
// page would match neither :focus nor :focus-visible.
function focusWindow(display) {
  const env = Object.assign({}, process.env, { DISPLAY: display });
  const ids = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--class', 'MiniBrowser'], { env })
    .toString()
    .trim()
    .split('\n');
  execFileSync('xdotool', ['windowfocus', '--sync', ids[0]], { env });
}

class Locator {
  constructor(page, steps) {
    this._page = page;
    this._steps = steps;
  }

  _with(step) {
    return new Locator(this._page, this._steps.concat([step]));
  }

  locator(css, options = {}) {
    const step = { kind: 'css', css };
    if (options.hasText !== undefined) step.hasText = matcher(options.hasText, false);
    if (options.has) step.has = options.has._steps;
    if (options.hasNot) step.hasNot = options.hasNot._steps;
    return this._with(step);
  }

  getByRole(role, options = {}) {
    const step = { kind: 'role', role };
    if (options.name !== undefined) step.name = matcher(options.name, options.exact);
    if (options.checked !== undefined) step.checked = options.checked;
    return this._with(step);
  }

  first() {
    return this._with({ kind: 'nth', n: 0 });
  }

  last() {
    return this._with({ kind: 'nth', n: -1 });
  }

  nth(n) {
    return this._with({ kind: 'nth', n });
  }

  // Runs `fn(elements, arg)` in the page.
  _run(fn, arg) {
    return this._page._call(
      `const resolveInPage = ${resolveInPage};
       const fn = ${fn};
       return fn(resolveInPage(arguments[0]), arguments[1]);`,
      [this._steps, arg === undefined ? null : arg],
    );
  }

  // Waits for one element to be there and runs `fn(element, arg)` on it;
  // `fn` answers undefined while it should be asked again.
  async _one(what, fn, arg) {
    const deadline = Date.now() + this._page._timeout();
    for (;;) {
      const r = await this._run(
        `(els, a) => {
           if (els.length > 1) return { many: els.length };
           if (!els.length) return null;
           const v = (${fn})(els[0], a);
           return v === undefined ? null : { v };
         }`,
        arg,
      );
      if (r && r.many) throw new Error(`${what}: the locator matches ${r.many} elements`);
      if (r) return r.v;
      if (Date.now() > deadline) throw new Error(`${what}: timed out waiting for ${JSON.stringify(this._steps)}`);
      await sleep(20);
    }
  }

  count() {
    return this._run('(els) => els.length');
  }

  async evaluate(fn, arg) {
    const r = await this._page._evaluateWith(this, fn, arg);
    return r;
  }

  textContent() {
    return this._one('textContent', '(e) => ({ t: e.textContent })').then((r) => r.t);
  }

  innerText() {
    return this._one('innerText', '(e) => ({ t: e.innerText })').then((r) => r.t);
  }

  allInnerTexts() {
    return this._run('(els) => els.map((e) => e.innerText)');
  }

  allTextContents() {
    return this._run('(els) => els.map((e) => e.textContent)');
  }

  getAttribute(name) {
    return this._one('getAttribute', '(e, n) => ({ a: e.getAttribute(n) })', name).then((r) => r.a);
  }

  isVisible() {
    return this._run(
      `(els) => {
         const e = els[0];
         if (!e) return false;
         const r = e.getBoundingClientRect();
         return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility === 'visible';
       }`,
    );
  }

  boundingBox() {
    return this._one(
      'boundingBox',
      `(e) => {
         const r = e.getBoundingClientRect();
         return { b: r.width || r.height ? { x: r.left, y: r.top, width: r.width, height: r.height } : null };
       }`,
    ).then((r) => r.b);
  }

  focus() {
    return this._one('focus', '(e) => { e.focus(); return true; }');
  }

  // Where a click lands: the element scrolled into view, visible, steady
  // and the one the point hits, as Playwright waits for.
  async _target(what, position) {
    let last = null;
    for (;;) {
      const at = await this._one(
        what,
        `(e, pos) => {
           const r0 = e.getBoundingClientRect();
           if (r0.bottom < 0 || r0.right < 0 || r0.top > innerHeight || r0.left > innerWidth)
             e.scrollIntoView({ block: 'center', inline: 'center' });
           const r = e.getBoundingClientRect();
           if (!r.width || !r.height || getComputedStyle(e).visibility !== 'visible') return undefined;
           const x = r.left + (pos ? pos.x : r.width / 2), y = r.top + (pos ? pos.y : r.height / 2);
           const hit = document.elementFromPoint(x, y);
           if (!hit || !(hit === e || e.contains(hit))) return undefined;
           if (e.disabled || e.getAttribute('aria-disabled') === 'true') return undefined;
           return { x, y };
         }`,
        position || null,
      );
      if (last && last.x === at.x && last.y === at.y) return at;
      last = at;
      await this._page._frame();
    }
  }

  async click(options = {}) {
    const at = await this._target('click', options.position);
    await this._page.mouse.click(at.x, at.y, options);
  }

  async dblclick(options = {}) {
    const at = await this._target('dblclick', options.position);
    await this._page.mouse.dblclick(at.x, at.y, options);
  }

  async hover(options = {}) {
    const at = await this._target('hover', options.position);
    await this._page.mouse.move(at.x, at.y);
  }

  async tap() {
    throw new Error(cannot.touch);
  }
}

class Mouse {
  constructor(page) {
    this._page = page;
    this._x = 0;
    this._y = 0;
    this._buttons = new Set();
  }

  // WebDriver moves the pointer only within the viewport: a point past its
  // edge goes to the edge (a drag past the page is cannot.pointerOutside).
  _moveAction(x, y) {
    const v = this._page._context._viewport;
    const within = (n, size) => Math.min(Math.max(Math.round(n), 0), size - 1);
    return { type: 'pointerMove', duration: 0, origin: 'viewport', x: within(x, v.width), y: within(y, v.height) };
  }

  async move(x, y, options = {}) {
    const steps = Math.max(1, options.steps || 1);
    const from = { x: this._x, y: this._y };
    const actions = [];
    for (let i = 1; i <= steps; i++) {
      actions.push(this._moveAction(from.x + ((x - from.x) * i) / steps, from.y + ((y - from.y) * i) / steps));
    }
    this._x = x;
    this._y = y;
    await this._page._pointer(actions);
  }

  _button(options) {
    return { left: 0, middle: 1, right: 2 }[options.button || 'left'];
  }

  async down(options = {}) {
    const b = this._button(options);
    this._buttons.add(b);
    await this._page._pointer([{ type: 'pointerDown', button: b }]);
  }

  async up(options = {}) {
    const b = this._button(options);
    this._buttons.delete(b);
    await this._page._pointer([{ type: 'pointerUp', button: b }]);
  }

  async click(x, y, options = {}) {
    const b = this._button(options);
    const actions = [this._moveAction(x, y)];
    for (let i = 0; i < (options.clickCount || 1); i++) {
      actions.push({ type: 'pointerDown', button: b });
      if (options.delay) actions.push({ type: 'pause', duration: options.delay });
      actions.push({ type: 'pointerUp', button: b });
    }
    this._x = x;
    this._y = y;
    await this._page._pointer(actions);
  }

  dblclick(x, y, options = {}) {
    return this.click(x, y, Object.assign({}, options, { clickCount: 2 }));
  }

  // WebKitWebDriver scrolls a wheel source by the difference from its last
  // delta, not by the delta itself: each turn is a source of its own.
  async wheel(deltaX, deltaY) {
    this._wheels = (this._wheels || 0) + 1;
    await this._page._perform([
      {
        type: 'wheel',
        id: `wheel${this._wheels}`,
        actions: [
          {
            type: 'scroll',
            origin: 'viewport',
            x: Math.round(this._x),
            y: Math.round(this._y),
            deltaX: Math.round(deltaX),
            deltaY: Math.round(deltaY),
          },
        ],
      },
    ]);
  }
}

class Keyboard {
  constructor(page) {
    this._page = page;
  }

  // A key pressed on the display's own keyboard (xdotool), as a user's
  // finger presses it: it reaches the browser first, which WebDriver's
  // keys pass by ('F5', 'shift+Tab': X's names).
  async pressReal(keysym) {
    const env = Object.assign({}, process.env, { DISPLAY: this._page._context._display });
    execFileSync('xdotool', ['key', '--clearmodifiers', keysym], { env });
    await this._page._drain();
  }

  _keys(actions) {
    return this._page._perform([{ type: 'key', id: 'keyboard', actions }]);
  }

  // 'Alt+P', 'Shift+Tab': the modifiers held while the last key goes down
  // and up.
  press(combo, options = {}) {
    const parts = combo === '+' ? ['+'] : combo.split('+');
    const held = parts.slice(0, -1).map(keyOf);
    const key = keyOf(parts[parts.length - 1]);
    const actions = held.map((value) => ({ type: 'keyDown', value }));
    actions.push({ type: 'keyDown', value: key });
    if (options.delay) actions.push({ type: 'pause', duration: options.delay });
    actions.push({ type: 'keyUp', value: key });
    for (const value of held.reverse()) actions.push({ type: 'keyUp', value });
    return this._keys(actions);
  }

  down(name) {
    return this._keys([{ type: 'keyDown', value: keyOf(name) }]);
  }

  up(name) {
    return this._keys([{ type: 'keyUp', value: keyOf(name) }]);
  }

  type(text) {
    const actions = [];
    for (const c of text) actions.push({ type: 'keyDown', value: c }, { type: 'keyUp', value: c });
    return this._keys(actions);
  }
}

// A message of the page's console, as Playwright hands it over.
class ConsoleMessage {
  constructor(type, text) {
    this._type = type;
    this._text = text;
  }

  type() {
    return this._type;
  }

  text() {
    return this._text;
  }
}

class Page {
  constructor(context) {
    this._context = context;
    this._listeners = { console: [], pageerror: [] };
    this.mouse = new Mouse(this);
    this.keyboard = new Keyboard(this);
    this._closed = false;
  }

  _timeout() {
    return 10000 * this._context._browser._factor;
  }

  _call(script, args) {
    return this._context._execute(script, args).finally(() => this._drain());
  }

  on(event, f) {
    (this._listeners[event] = this._listeners[event] || []).push(f);
    return this;
  }

  off(event, f) {
    const list = this._listeners[event] || [];
    const i = list.indexOf(f);
    if (i >= 0) list.splice(i, 1);
    return this;
  }

  // Hands what the page's listener kept to the test's listeners.
  async _drain() {
    if (this._draining || this._closed) return;
    this._draining = true;
    try {
      const log = await this._context
        ._execute('return window.__vibLog ? window.__vibLog.splice(0) : [];', [])
        .catch(() => []);
      for (const m of log || []) {
        if (m.kind === 'pageerror') {
          const e = new Error(m.text.replace(/^[A-Za-z]*Error: /, ''));
          e.toString = () => m.text;
          for (const f of this._listeners.pageerror) f(e);
        } else {
          for (const f of this._listeners.console) f(new ConsoleMessage(m.type, m.text));
        }
      }
    } finally {
      this._draining = false;
    }
  }

  // Runs `fn(arg)` or `fn(element, arg)` in the page, waiting for what it
  // answers as a promise.
  async _evaluateWith(locator, fn, arg) {
    const source = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
    const script = `
      const done = arguments[arguments.length - 1];
      const resolveInPage = ${resolveInPage};
      const steps = arguments[0], arg = arguments[1];
      new Promise((ok) => {
        const fn = (${source});
        if (!steps) { ok(fn(arg)); return; }
        const els = resolveInPage(steps);
        if (!els.length) throw new Error('no element');
        ok(fn(els[0], arg));
      }).then(
        (v) => done(v === undefined ? { u: 1 } : { v }),
        (e) => done({ e: String(e && e.stack ? e.message + '\\n' + e.stack : e) }),
      );`;
    const deadline = Date.now() + this._timeout();
    for (;;) {
      const r = await this._context
        ._execute(script, [locator ? locator._steps : null, arg === undefined ? null : arg], true)
        .finally(() => this._drain());
      if (r && r.e === 'Error: no element' && Date.now() < deadline) {
        await sleep(20);
        continue;
      }
      if (r && r.e !== undefined) throw new Error(`page.evaluate: ${r.e}`);
      return r && r.u ? undefined : r ? r.v : null;
    }
  }

  evaluate(fn, arg) {
    return this._evaluateWith(null, fn, arg);
  }

  // Waits for the next frame to be drawn.
  _frame() {
    return this._context._execute(
      'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));',
      [],
      true,
    );
  }

  locator(css, options) {
    return new Locator(this, []).locator(css, options);
  }

  getByRole(role, options) {
    return new Locator(this, []).getByRole(role, options);
  }

  async _perform(actions) {
    await this._context._command('POST', '/actions', { actions });
    await this._drain();
  }

  _pointer(actions) {
    return this._perform([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
  }

  // The response of the page's own address, as far as the proxy saw it.
  async _response() {
    const url = await this._context._command('GET', '/url');
    const r = this._context._responses.get(url);
    if (!r) return null;
    return {
      url: () => url,
      status: () => r.status,
      ok: () => r.status >= 200 && r.status < 300,
      headers: () => Object.assign({}, r.headers),
    };
  }

  async goto(url) {
    await this._drain();
    await this._context._command('POST', '/url', { url: this._context._fileUrl(url) });
    await this._drain();
    return this._response();
  }

  async reload() {
    await this._drain();
    await this._context._command('POST', '/refresh', {});
    await this._drain();
    return this._response();
  }

  url() {
    return this._context._command('GET', '/url');
  }

  title() {
    return this._context._command('GET', '/title');
  }

  viewportSize() {
    return this._context._viewport;
  }

  setViewportSize(size) {
    return this._context._size(size);
  }

  async screenshot(options = {}) {
    const data = Buffer.from(await this._context._command('GET', '/screenshot'), 'base64');
    if (options.path) fs.writeFileSync(options.path, data);
    return data;
  }

  // The script as a function of the page run by the driver, which no
  // policy of the page refuses.
  async addScriptTag(options) {
    const source = options.content || fs.readFileSync(options.path, 'utf8');
    await this._context._execute(`(0, eval)(arguments[0]); return null;`, [source]);
  }

  // What a screen reader learns of the page, in the shape the tests read
  // Chromium's tree in: each element the tree keeps, in the page's order,
  // with the role and the name WebKit's own accessibility gives it (through
  // WebDriver's computed role and label; roles named as Chromium names
  // them), its description and whether it is a polite live region.
  async accessibleNodes() {
    const found = await this._call(
      `const kept = [];
       const hidden = (e) => {
         if (e.closest('[inert]')) return true;
         for (let n = e; n && n.nodeType === 1; n = n.parentElement) {
           if (n.getAttribute('aria-hidden') === 'true' || getComputedStyle(n).display === 'none') return true;
         }
         return getComputedStyle(e).visibility !== 'visible';
       };
       for (const e of document.body.querySelectorAll('*')) {
         if (hidden(e) || ['SCRIPT', 'STYLE'].includes(e.tagName)) continue;
         const by = (e.getAttribute('aria-describedby') || '').split(/\\s+/).filter(Boolean);
         const description = by.length
           ? by.map((id) => (document.getElementById(id) || {}).textContent || '').join(' ')
           : e.getAttribute('aria-description') || '';
         kept.push([e, description.replace(/\\s+/g, ' ').trim(), e.getAttribute('aria-live') === 'polite']);
       }
       return kept;`,
      [],
    );
    const chromiumNames = { img: 'image' };
    const nodes = [];
    for (const [ref, description, live] of found) {
      const id = Object.values(ref)[0];
      const role = await this._context._command('GET', `/element/${id}/computedrole`);
      const name = await this._context._command('GET', `/element/${id}/computedlabel`);
      if (!role && !description && !live) continue;
      nodes.push({ role: chromiumNames[role] || role, name: name || '', description, live });
    }
    return nodes;
  }

  async close() {
    this._closed = true;
  }

  context() {
    return this._context;
  }
}

class Context {
  constructor(browser, options) {
    this._browser = browser;
    this._options = options;
    this._scripts = [];
    this._offline = false;
    this._pages = [];
    // What the host answered for each address, as it sent it.
    this._responses = new Map();
  }

  async _start() {
    const o = this._options;
    if (o.hasTouch || o.isMobile) throw new Error(cannot.touch);
    const scale = o.deviceScaleFactor || 1;
    if (!Number.isInteger(scale)) throw new Error(cannot.fractionalScale);
    await this._startProxy();
    const x = await startXvfb();
    this._xvfb = x.xvfb;
    this._display = x.display;
    const port = await freePort();
    this._log = '';
    this._driver = started(
      spawn('WebKitWebDriver', [`--port=${port}`], {
        env: Object.assign({}, process.env, {
          DISPLAY: this._display,
          GDK_SCALE: String(scale),
          GDK_DPI_SCALE: '1',
          // No accessibility bus under Xvfb.
          NO_AT_BRIDGE: '1',
        }),
        stdio: ['ignore', 'pipe', 'pipe'],
      }),
    );
    const keep = (d) => {
      this._log = (this._log + d).slice(-4000);
    };
    this._driver.stdout.on('data', keep);
    this._driver.stderr.on('data', keep);
    this._base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 10000 * this._browser._factor;
    for (;;) {
      const ready = await fetch(this._base + '/status')
        .then((r) => r.json())
        .then(
          (j) => j.value && j.value.ready,
          () => false,
        );
      if (ready) break;
      if (Date.now() > deadline || this._driver.exitCode !== null) {
        throw new Error(`WebKitWebDriver did not start:\n${this._log}`);
      }
      await sleep(50);
    }
    const session = await this._request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          proxy: { proxyType: 'manual', httpProxy: `127.0.0.1:${this._proxy.address().port}`, noProxy: [] },
          'webkitgtk:browserOptions': { binary: this._browser._binary, args: ['--automation'] },
        },
      },
    });
    this._session = session.sessionId;
    focusWindow(this._display);
    await this._command('POST', '/timeouts', { script: 600000, pageLoad: 60000 * this._browser._factor });
    await this._size(o.viewport === null ? { width: 1280, height: 720 } : o.viewport || { width: 1280, height: 720 });
  }

  // An HTTP proxy for the session: every HTML page it passes carries the
  // error listener and the context's init scripts first, as a script of
  // the page's own origin, which the page's policy allows.
  async _startProxy() {
    const initPath = '/__vibrelo_adapter_init__.js';
    this._proxy = http.createServer((req, res) => {
      const url = new URL(req.url);
      if (url.pathname === initPath) {
        res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
        res.end(this._initSource());
        return;
      }
      if (this._offline) {
        req.socket.destroy();
        return;
      }
      const headers = Object.assign({}, req.headers);
      delete headers['proxy-connection'];
      const out = http.request(
        { host: url.hostname, port: url.port || 80, path: url.pathname + url.search, method: req.method, headers },
        (up) => {
          this._responses.set(req.url, { status: up.statusCode, headers: up.headers });
          const type = up.headers['content-type'] || '';
          const outHeaders = Object.assign({}, up.headers);
          if (this._options.bypassCSP) delete outHeaders['content-security-policy'];
          if (!type.startsWith('text/html')) {
            res.writeHead(up.statusCode, outHeaders);
            up.pipe(res);
            return;
          }
          const chunks = [];
          up.on('data', (c) => chunks.push(c));
          up.on('error', () => req.socket.destroy());
          up.on('end', () => {
            let html = Buffer.concat(chunks).toString('utf8');
            if (this._options.bypassCSP) html = html.replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/i, '');
            html = this._inject(html, initPath);
            delete outHeaders['content-length'];
            delete outHeaders['transfer-encoding'];
            outHeaders['content-length'] = Buffer.byteLength(html);
            res.writeHead(up.statusCode, outHeaders);
            res.end(html);
          });
        },
      );
      out.on('error', () => req.socket.destroy());
      req.pipe(out);
    });
    await new Promise((resolve) => this._proxy.listen(0, '127.0.0.1', resolve));
  }

  _inject(html, src) {
    const tag = `<script src="${src}"></script>`;
    const head = /<head[^>]*>/i.exec(html);
    if (head) return html.slice(0, head.index + head[0].length) + tag + html.slice(head.index + head[0].length);
    return tag + html;
  }

  _initSource() {
    // The script takes itself out of the page, which it was never part of.
    return [`(${errorListener})();`, 'if (document.currentScript) document.currentScript.remove();']
      .concat(this._scripts.map((s) => `try { ${s} } catch (e) { console.error(e); }`))
      .join('\n');
  }

  // A file:// page is opened from a copy of its folder whose index carries
  // the listener and the init scripts beside it, as the proxy does for
  // http; the other files are the folder's own, linked.
  _fileUrl(url) {
    if (!url.startsWith('file://')) return url;
    const file = decodeURIComponent(new URL(url).pathname);
    const dir = path.dirname(file);
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-webkit-'));
    (this._copies = this._copies || []).push(copy);
    copies.add(copy);
    for (const name of fs.readdirSync(dir)) {
      if (name !== path.basename(file)) fs.symlinkSync(path.join(dir, name), path.join(copy, name));
    }
    fs.writeFileSync(path.join(copy, '__vibrelo_adapter_init__.js'), this._initSource());
    const html = fs.readFileSync(file, 'utf8');
    fs.writeFileSync(path.join(copy, path.basename(file)), this._inject(html, '__vibrelo_adapter_init__.js'));
    return 'file://' + path.join(copy, path.basename(file));
  }

  // Sizes the window so that the page's viewport is `size`, measured and
  // corrected: the window's frame and toolbar are MiniBrowser's own.
  async _size(size) {
    let rect = { width: size.width, height: size.height };
    // The page learns of a new window size a moment after the window
    // manager has given it, later on a loaded machine: the viewport is
    // read until it holds still before it is corrected.
    const settled = async () => {
      let inner = await this._execute('return [innerWidth, innerHeight];', []);
      const deadline = Date.now() + 2000 * this._browser._factor;
      while (Date.now() < deadline) {
        await sleep(50);
        const again = await this._execute('return [innerWidth, innerHeight];', []);
        if (again[0] === inner[0] && again[1] === inner[1]) {
          if (again[0] === size.width && again[1] === size.height) return again;
          await sleep(100);
          const last = await this._execute('return [innerWidth, innerHeight];', []);
          if (last[0] === again[0] && last[1] === again[1]) return last;
          inner = last;
        } else {
          inner = again;
        }
      }
      return inner;
    };
    for (let i = 0; i < 5; i++) {
      const got = await this._command('POST', '/window/rect', rect);
      const inner = await settled();
      if (inner[0] === size.width && inner[1] === size.height) {
        this._viewport = { width: size.width, height: size.height };
        return;
      }
      rect = {
        width: got.width + size.width - inner[0],
        height: got.height + size.height - inner[1],
      };
    }
    const why = rect.width > size.width ? `: ${cannot.narrow}` : '';
    throw new Error(`the window of WebKit cannot be sized to a viewport of ${size.width} x ${size.height}${why}`);
  }

  async _request(method, url, body) {
    const r = await fetch(this._base + url, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json();
    if (j.value && j.value.error) {
      throw new Error(`WebKitWebDriver ${method} ${url}: ${j.value.error}: ${j.value.message}`);
    }
    return j.value;
  }

  _command(method, url, body) {
    return this._request(method, `/session/${this._session}${url}`, body);
  }

  _execute(script, args, async = false) {
    return this._command('POST', async ? '/execute/async' : '/execute/sync', { script, args });
  }

  async newPage() {
    if (this._pages.length) throw new Error(cannot.windows);
    const page = new Page(this);
    this._pages.push(page);
    return page;
  }

  pages() {
    return this._pages.slice();
  }

  async addInitScript(script, arg) {
    let source;
    if (typeof script === 'function') source = `(${script})(${JSON.stringify(arg === undefined ? null : arg)});`;
    else if (script && script.path) source = fs.readFileSync(script.path, 'utf8');
    else if (script && script.content) source = script.content;
    else source = String(script);
    this._scripts.push(source);
  }

  async setOffline(on) {
    this._offline = on;
  }

  async close() {
    if (this._closing) return this._closing;
    this._closing = (async () => {
      for (const p of this._pages) await p._drain().catch(() => {});
      for (const p of this._pages) p._closed = true;
      if (this._session) await this._command('DELETE', '').catch(() => {});
      await end(this._driver);
      await end(this._xvfb);
      if (this._proxy) {
        this._proxy.closeAllConnections();
        await new Promise((resolve) => this._proxy.close(resolve));
      }
      for (const copy of this._copies || []) {
        fs.rmSync(copy, { recursive: true, force: true });
        copies.delete(copy);
      }
      this._browser._contexts.delete(this);
    })();
    return this._closing;
  }
}

class Browser {
  constructor(factor) {
    this._factor = factor;
    this._contexts = new Set();
    this._binary = miniBrowserPath();
  }

  async newContext(options = {}) {
    const context = new Context(this, options);
    this._contexts.add(context);
    try {
      await context._start();
    } catch (e) {
      await context.close();
      throw e;
    }
    return context;
  }

  async newPage(options) {
    const context = await this.newContext(options);
    return context.newPage();
  }

  contexts() {
    return [...this._contexts];
  }

  browserType() {
    return { name: () => 'webkit' };
  }

  async close() {
    for (const c of [...this._contexts]) await c.close();
  }
}

async function launch({ factor = 1 } = {}) {
  return new Browser(factor);
}

// The steps a locator built by `build` resolves, for a test of the page's
// side of locators against Playwright's own.
function locatorSteps(build) {
  return build(new Locator(null, []))._steps;
}

module.exports = { cannot, launch, locatorSteps, resolveInPage };
