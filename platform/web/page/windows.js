// SPDX-License-Identifier: MIT
// The core's windows as elements: top-level windows with their title bar,
// buttons and borders, and the children placed inside them. How they fit
// the page is VibPage.Fitting's (fit.js).

VibPage.element = (tag, cls, parent) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
};

// Follows the pointer that went down on `target` until it comes up: `move`
// for each move, `up` once at the end (also when the browser cancels it).
VibPage.capture = (target, down, move, up) => {
  target.setPointerCapture(down.pointerId);
  const end = () => {
    target.removeEventListener('pointermove', move);
    target.removeEventListener('pointerup', end);
    target.removeEventListener('pointercancel', end);
    if (up) up();
  };
  target.addEventListener('pointermove', move);
  target.addEventListener('pointerup', end);
  target.addEventListener('pointercancel', end);
};

// 0xRRGGBB as CSS.
VibPage.cssColor = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

// How long an announcement stays in its live region once the window has
// gone quiet: read by then, it would only be met again, out of date.
VibPage.ANNOUNCEMENT_KEPT_MS = 10000;

VibPage.Windows = class {
  constructor(desktop) {
    this.desktop = desktop;
    this.all = new Map();
    this.zTop = 10;
    this.active = null;  // the top-level window that takes the keys
    this.modal = null;
    this.settingFocus = false;  // the core is moving the focus: no echo
  }

  get(hwnd) {
    return this.all.get(hwnd);
  }

  // Device pixels of window `r` as CSS pixels, at the scale its top-level
  // window was laid out for.
  css(px, r) {
    return px / this.scaleOf(r) + 'px';
  }

  scaleOf(r) {
    const top = r && this.topOf(r);
    return top ? top.dpr : this.desktop.dpr;
  }

  // How far the dialog holding `r` is narrowed to fit the page (1: not).
  narrowing(r) {
    const top = r && this.topOf(r);
    return top ? top.narrow : 1;
  }

  topOf(r) {
    while (r && !r.top) r = this.get(r.parent);
    return r;
  }

  // The top-level windows shown, in no order.
  shownTops() {
    return Array.from(this.all.values()).filter((w) => w.top && !w.el.hidden);
  }

  // The window comes to the front and takes the keys; the windows it owns
  // stay in front of it, as on the desktop.
  raise(top) {
    if (!top || !top.top) return;
    const lift = (w, depth) => {
      w.el.style.zIndex = String(++this.zTop);
      if (depth > 8) return;
      for (const o of this.all.values()) if (o.top && o.owner === w.hwnd && o !== w) lift(o, depth + 1);
    };
    lift(top, 0);
    this.active = top;
    for (const w of this.all.values()) if (w.top) w.el.classList.toggle('vib-active', w === top);
  }

  createTop(hwnd, kind, parts, owner) {
    const element = VibPage.element;
    const queue = this.desktop.queue;
    const frame = kind === 'frame';
    const w = element('div', 'vib-window ' + (frame ? 'vib-frame' : 'vib-dialog'), this.desktop.root);
    const r = {
      hwnd, kind, owner, top: true, el: w, x: 0, y: 0, cx: 0, cy: 0, shellSized: parts.shellSized,
      dpr: this.desktop.dpr, narrow: 1
    };
    this.all.set(hwnd, r);
    w.tabIndex = -1;
    w.dataset.hwnd = hwnd;
    w.hidden = true;
    w.setAttribute('role', frame ? 'region' : 'dialog');
    const button = (bar, cls, face, label, act) => {
      const b = element('button', cls, bar);
      r[cls] = b;
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = face;
      b.setAttribute('aria-label', label);
      b.addEventListener('click', () => act(b));
    };
    if (parts.titleBar) {
      const bar = element('div', 'vib-titlebar', w);
      r.title = element('span', 'vib-title', bar);
      if (parts.minimiseButton) button(bar, 'vib-min', '\u2013', 'Minimise', () => w.classList.toggle('vib-minimised'));
      if (parts.maximiseButton) button(bar, 'vib-max', '\u25a1', 'Maximise', (b) => this.desktop.fitting.maximise(r, b));
      if (parts.closeButton) button(bar, 'vib-close', '\u00d7', 'Close', () => queue.push({ kind: 'close', window: hwnd }));
      this.dragWith(bar, r);
    } else if (parts.dialogBorder) {
      w.classList.add('vib-bordered');
    }
    if (frame) this.desktop.menus.addBar(r);
    r.body = element('div', 'vib-body', w);
    // What the window tells a reader of itself, politely: heard, not seen.
    r.announcer = element('div', 'vib-spoken vib-announcer', w);
    r.announcer.setAttribute('aria-live', 'polite');
    if (parts.sizeBorder) {
      for (const edge of ['e', 's', 'se']) this.sizeWith(element('div', 'vib-grip vib-grip-' + edge, w), r, edge);
    }
    w.addEventListener('pointerdown', () => this.raise(r), true);
  }

  dragWith(bar, r) {
    bar.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || e.target.tagName === 'BUTTON') return;
      e.preventDefault();
      const x0 = e.clientX - r.el.offsetLeft, y0 = e.clientY - r.el.offsetTop;
      VibPage.capture(bar, e, (m) => {
        r.el.style.left = Math.max(m.clientX - x0, -r.el.offsetWidth + 40) + 'px';
        r.el.style.top = Math.max(m.clientY - y0, 0) + 'px';
      });
    });
  }

  // The frame's border and corner: the size goes to the core, and the frame
  // takes the size the core gives its client.
  sizeWith(grip, r, edge) {
    grip.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      const x0 = e.clientX, y0 = e.clientY, w0 = r.cx, h0 = r.cy, dpr = r.dpr;
      VibPage.capture(grip, e, (m) => {
        const cx = edge === 's' ? w0 : Math.max(Math.round(w0 + (m.clientX - x0) * dpr), 0);
        const cy = edge === 'e' ? h0 : Math.max(Math.round(h0 + (m.clientY - y0) * dpr), 0);
        this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
      });
    });
  }

  // A child window: `parent` is 0 for one on the desktop itself.
  create(hwnd, kind, parent, look) {
    const r = { hwnd, kind, parent, x: 0, y: 0, cx: 0, cy: 0, isClient: look.isClient };
    this.all.set(hwnd, r);
    const p = this.get(parent);
    const host = p ? (p.body || p.el) : this.desktop.root;
    const e = this.desktop.controls.create(r, host, look);
    r.el = e;
    e.dataset.hwnd = hwnd;
    e.hidden = true;
    if (kind !== 'text' && kind !== 'group') {
      e.tabIndex = -1;  // the core moves the focus, the page's Tab never does
      e.addEventListener('focus', () => {
        if (!this.settingFocus) this.desktop.queue.push({ kind: 'focus', window: hwnd });
      });
    }
    if (look.disabled) e.setAttribute('aria-disabled', 'true');
  }

  destroy(hwnd) {
    const r = this.get(hwnd);
    if (!r) return;
    this.all.delete(hwnd);
    const hadFocus = r.el.contains(document.activeElement);
    r.el.remove();
    if (r.spoken) r.spoken.remove();
    if (hadFocus) this.keepKeyboard();
    if (this.active === r) this.active = null;
    this.desktop.menus.forgetFrame(r);
  }

  show(hwnd, visible) {
    const r = this.get(hwnd);
    if (!r) return;
    const hadFocus = !visible && r.el.contains(document.activeElement);
    const wasHidden = r.el.hidden;
    r.el.hidden = !visible;
    if (r.spoken) r.spoken.hidden = !visible;
    if (hadFocus) this.keepKeyboard();
    if (r.top && visible) {
      this.raise(r);
      // The shell's first size is one of CSS pixels, so that the window opens
      // as large at any scale; the core then has it in device pixels. The
      // window is placed and fitted at that size, about the centre the shell
      // chose.
      const dpr = r.dpr;
      if (!r.shownOnce && !r.placed && r.shellSized && dpr !== 1) {
        const cx = Math.round(r.cx * dpr), cy = Math.round(r.cy * dpr);
        r.x = Math.round(r.x + (r.cx - cx) / 2);
        r.y = Math.round(r.y + (r.cy - cy) / 2);
        r.cx = cx;
        r.cy = cy;
        this.desktop.queue.push({ kind: 'resize', window: hwnd, cx, cy });
      }
      // What the window's texts say as it opens is what a reader reads of
      // it on arrival, not news: nothing is announced until the program next
      // waits.
      if (wasHidden) r.opening = true;
      const first = !r.placed;
      this.placeTop(r);
      this.desktop.fitting.fit(r, first);
      // The first window shown takes the keyboard, with no click needed.
      if (!this.desktop.root.contains(document.activeElement)) this.focusTop(r);
      r.shownOnce = true;
    }
  }

  text(hwnd, t) {
    const r = this.get(hwnd);
    if (!r) return;
    if (r.top) {
      if (r.title) r.title.textContent = t;
      if (t) r.el.setAttribute('aria-label', t);
      return;
    }
    this.desktop.controls.text(r, t);
  }

  placeTop(r) {
    const b = r.body, e = r.el, dpr = r.dpr;
    b.style.width = this.css(r.cx * r.narrow, r);
    b.style.height = this.css(r.cy, r);
    if (r.placed || e.hidden) return;
    // The client lies where the core first puts it; title and menu sit above
    // it, kept inside the page. From then on the window stays where the user
    // leaves it, and a new size keeps its top left corner.
    e.style.left = Math.max(r.x / dpr - b.offsetLeft - e.clientLeft, 0) + 'px';
    e.style.top = Math.max(r.y / dpr - b.offsetTop - e.clientTop, 0) + 'px';
    r.placed = true;
  }

  place(hwnd, x, y, cx, cy) {
    const r = this.get(hwnd);
    if (!r) return;
    Object.assign(r, { x, y, cx, cy });
    if (r.top) {
      this.placeTop(r);
      // A dialog laid out anew (a new scale) is fitted to the page at its
      // new size.
      if (r.kind !== 'frame' && r.shownOnce) this.desktop.fitting.fit(r);
      return;
    }
    if (r.ctx && (r.el.width !== cx || r.el.height !== cy)) {
      // A new size is a new surface; its paint follows before the page is
      // drawn again.
      r.el.width = cx;
      r.el.height = cy;
    }
    this.layout(r);
  }

  // A child's place in its parent. In a narrowed dialog places and widths
  // shrink with the text; a picture keeps its shape, and a control stays
  // wide enough for a finger.
  layout(r) {
    const s = r.el.style, f = this.narrowing(r);
    const x = r.x, y = r.y, cx = r.cx, cy = r.cy;
    let w = cx * f, h = cy, top = y;
    if (r.ctx && f < 1) {
      h = cy * f;
      top = y + (cy - h) / 2;
    }
    s.width = this.css(w, r);
    s.height = this.css(h, r);
    if (r.isClient) return;
    s.left = this.css(x * f, r);
    s.top = this.css(top, r);
    if (r.kind === 'text' || r.kind === 'checkbox') s.lineHeight = this.css(cy, r);
  }

  paint(hwnd, bytes, x, y, w, h, scx, scy) {
    const r = this.get(hwnd);
    if (!r || !r.ctx) return;
    const c = r.el;
    if (c.width !== scx || c.height !== scy) {
      c.width = scx;
      c.height = scy;
      const f = this.narrowing(r);
      c.style.width = this.css(scx * f, r);
      c.style.height = this.css(f < 1 ? scy * f : scy, r);
    }
    if (bytes) r.ctx.putImageData(new ImageData(bytes, w, h), x, y);
  }

  focus(hwnd) {
    const r = this.get(hwnd);
    if (!r) return;
    const top = this.topOf(r);
    if (top && !top.el.hidden) this.raise(top);
    if (r.el.hidden) return;
    this.settingFocus = true;
    try {
      r.el.focus({ preventScroll: true });
    } finally {
      this.settingFocus = false;
    }
  }

  // The page's focus on a top-level window itself, which the core does not
  // hear of: its keys go to that window.
  focusTop(r) {
    if (r && !r.el.hidden) r.el.focus({ preventScroll: true });
  }

  // The window holding the keyboard went: it passes to the topmost one left,
  // and does not fall out of the desktop.
  keepKeyboard() {
    let best = null;
    for (const w of this.shownTops()) {
      if (!best || Number(w.el.style.zIndex) > Number(best.el.style.zIndex)) best = w;
    }
    this.focusTop(this.modal && !this.modal.el.hidden ? this.modal : best);
  }

  // The program waits for the user: the windows it opened are open.
  waited() {
    for (const w of this.all.values()) w.opening = false;
  }

  setModal(hwnd, on, alert) {
    this.modal = on ? this.get(hwnd) : null;
    for (const w of this.all.values()) {
      if (!w.top) continue;
      if (on && w.hwnd !== hwnd) w.el.setAttribute('inert', '');
      else w.el.removeAttribute('inert');
    }
    const r = this.get(hwnd);
    if (r) {
      if (on) r.el.setAttribute('aria-modal', 'true');
      else r.el.removeAttribute('aria-modal');
      r.alert = on && alert;
      if (r.kind !== 'frame') r.el.setAttribute('role', r.alert ? 'alertdialog' : 'dialog');
      this.describeAlert(r);
    }
    if (on) this.desktop.menus.close();
  }

  // An alert is described by its lines of text, but for the one that
  // names it, so that a reader speaks the message as the alert opens.
  describeAlert(r) {
    if (!r.alert) {
      r.el.removeAttribute('aria-describedby');
      return;
    }
    const name = r.el.getAttribute('aria-label');
    const lines = [];
    for (const t of r.body.querySelectorAll(':scope > .vib-text')) {
      if (t.hidden || t.textContent.trim() === '' || t.textContent.trim() === name) continue;
      t.id = 'vib-text-' + t.dataset.hwnd;
      lines.push(t.id);
    }
    r.el.setAttribute('aria-describedby', lines.join(' '));
  }

  // `range`: the number a bar stands for, { now, minimum, maximum }, or
  // null; `announcement`: the words the core tells the reader now, unasked.
  names(hwnd, name, description, value, live, range, announcement) {
    const r = this.get(hwnd);
    if (!r) return;
    const e = r.el;
    if (name) e.setAttribute('aria-label', name);
    else if (!r.top) e.removeAttribute('aria-label');
    if (r.top) {
      if (description) e.setAttribute('aria-description', description);
      else e.removeAttribute('aria-description');
      this.describeAlert(r);
      return;
    }
    this.desktop.controls.spoken(r, description, value, live, range);
    if (announcement) this.announce(this.topOf(r), r, announcement);
  }

  // One announcement in the window's live region. Those of one hand-over
  // are heard one after the other; the next hand-over's take their place,
  // and a quiet announcer empties, so that a reader going through the window
  // later does not come upon old news.
  announce(top, r, words) {
    if (!top || !top.announcer || top.el.hidden || top.opening || top.el.hasAttribute('inert') || r.el.hidden) return;
    const a = top.announcer;
    if (!a.gathering) {
      a.replaceChildren();
      a.gathering = true;
      queueMicrotask(() => { a.gathering = false; });
    }
    VibPage.element('div', null, a).textContent = words;
    clearTimeout(a.emptying);
    a.emptying = setTimeout(() => a.replaceChildren(), VibPage.ANNOUNCEMENT_KEPT_MS);
  }

  clear() {
    for (const w of this.all.values()) w.el.remove();
    this.all.clear();
    this.active = null;
    this.modal = null;
  }
};
