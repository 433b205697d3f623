// SPDX-License-Identifier: MIT
// The core's windows as elements: top-level windows with their title bar,
// buttons and borders, and the children placed inside them.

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
      if (parts.maximiseButton) button(bar, 'vib-max', '\u25a1', 'Maximise', (b) => this.maximise(r, b));
      if (parts.closeButton) button(bar, 'vib-close', '\u00d7', 'Close', () => queue.push({ kind: 'close', window: hwnd }));
      this.dragWith(bar, r);
    } else if (parts.dialogBorder) {
      w.classList.add('vib-bordered');
    }
    if (frame) this.desktop.menus.addBar(r);
    r.body = element('div', 'vib-body', w);
    if (parts.sizeBorder) {
      for (const edge of ['e', 's', 'se']) this.sizeWith(element('div', 'vib-grip vib-grip-' + edge, w), r, edge);
    }
    w.addEventListener('pointerdown', () => this.raise(r), true);
  }

  // Maximised, the frame fills the page and its client takes the rest; once
  // more, it gets its size and place back. The sizes go through the core.
  maximise(r, button) {
    const e = r.el;
    if (r.restore) {
      // Its size and place back, as far as the page holds them: its title
      // bar and buttons stay on the page.
      const back = r.restore, root = this.desktop.root, dpr = r.dpr;
      const extraW = e.offsetWidth - r.body.offsetWidth, extraH = e.offsetHeight - r.body.offsetHeight;
      const cx = Math.min(back.cx, Math.max(Math.floor((root.clientWidth - extraW) * dpr), 0));
      const cy = Math.min(back.cy, Math.max(Math.floor((root.clientHeight - extraH) * dpr), 0));
      const left = Math.min(parseFloat(back.left) || 0, root.clientWidth - extraW - cx / dpr);
      const top = Math.min(parseFloat(back.top) || 0, root.clientHeight - extraH - cy / dpr);
      r.restore = null;
      e.classList.remove('vib-maximised');
      e.style.left = Math.max(left, 0) + 'px';
      e.style.top = Math.max(top, 0) + 'px';
      this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
      button.setAttribute('aria-label', 'Maximise');
      return;
    }
    r.restore = { left: e.style.left, top: e.style.top, cx: r.cx, cy: r.cy };
    e.classList.add('vib-maximised');
    this.fill(r);
    button.setAttribute('aria-label', 'Restore');
  }

  // A maximised frame covers the page, and its client takes what the title,
  // menu and border leave.
  fill(r) {
    const e = r.el, root = this.desktop.root, dpr = r.dpr;
    const extraW = e.offsetWidth - r.body.offsetWidth, extraH = e.offsetHeight - r.body.offsetHeight;
    e.style.left = '0px';
    e.style.top = '0px';
    const cx = Math.max(Math.floor((root.clientWidth - extraW) * dpr), 0);
    const cy = Math.max(Math.floor((root.clientHeight - extraH) * dpr), 0);
    if (cx !== r.cx || cy !== r.cy) this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
  }

  // Keeps window `r` on the page: a frame too large for it is maximised, a
  // dialog too wide is narrowed to fit, and either is moved in far enough to
  // show whole. The page scrolls down to what lies below its bottom edge,
  // never sideways.
  fit(r, first) {
    const e = r.el, root = this.desktop.root;
    if (e.hidden) return;
    if (r.restore) {
      this.fill(r);
      return;
    }
    const pageW = root.clientWidth, pageH = root.clientHeight;
    if (r.kind === 'frame') {
      if ((e.offsetWidth > pageW || e.offsetHeight > pageH) && r['vib-max']) {
        this.maximise(r, r['vib-max']);
        return;
      }
    } else {
      const wide = r.cx / r.dpr, chrome = e.offsetWidth - r.body.offsetWidth;
      // Past a tenth its text could not be read: so narrow a page cuts it off.
      const narrow = wide > 0 ? Math.min(1, Math.max((pageW - chrome) / wide, 0.1)) : 1;
      if (narrow !== r.narrow) {
        r.narrow = narrow;
        if (narrow < 1) e.style.setProperty('--vib-font', VibPage.fontOf(VibPage.FONT_PX * narrow));
        else e.style.removeProperty('--vib-font');
        r.body.style.width = this.css(r.cx * narrow, r);
        for (const w of this.all.values()) if (!w.top && this.topOf(w) === r) this.layout(w);
      }
    }
    const left = parseFloat(e.style.left) || 0, top = parseFloat(e.style.top) || 0;
    const x = Math.max(Math.min(left, pageW - e.offsetWidth), 0);
    let y = Math.max(Math.min(top, pageH - e.offsetHeight), this.belowMenu(r, x), 0);
    if (first && r.kind !== 'frame' && this.desktop.coarse.matches) y = this.clearTitles(r, x, y);
    if (x !== left) e.style.left = x + 'px';
    if (y !== top) e.style.top = y + 'px';
  }

  // The least top of dialog `r` at `left`: below the menu bar of the window
  // that owns it, where it would cover it, so that the menu stays within
  // reach; the page scrolls to what then lies below its edge.
  belowMenu(r, left) {
    const owner = this.get(r.owner);
    if (r.kind === 'frame' || !owner || !owner.menubar || owner.el.hidden) return 0;
    const bar = owner.menubar, o = owner.el, at = o.offsetLeft + o.clientLeft + bar.offsetLeft;
    if (left >= at + bar.offsetWidth || left + r.el.offsetWidth <= at) return 0;
    const top = o.offsetTop + o.clientTop + bar.offsetTop;
    return top + r.el.offsetHeight > 0 ? top + bar.offsetHeight : 0;
  }

  // On a touch screen a dialog opens below the title bars it would cover, so
  // that a tap reaches every window shown before it.
  clearTitles(r, x, y) {
    const w = r.el.offsetWidth, h = r.el.offsetHeight;
    for (let moved = true, n = 0; moved && n < 16; n++) {
      moved = false;
      for (const o of this.shownTops()) {
        if (o === r || o.kind === 'frame' || !o.title) continue;
        const bar = o.title.parentElement, oy = o.el.offsetTop + o.el.clientTop, ox = o.el.offsetLeft;
        const beside = ox >= x + w || ox + o.el.offsetWidth <= x;
        if (beside || oy + bar.offsetHeight <= y || oy >= y + h) continue;
        y = oy + bar.offsetHeight;
        moved = true;
      }
    }
    return y;
  }

  // Every shown window fitted to the page anew (a turn, a new size).
  refit() {
    for (const r of this.shownTops()) this.fit(r);
  }

  // A new devicePixelRatio (zoom, another monitor): frames keep their size
  // on the page and ask the core for a client of the new device pixels, so
  // the plot is drawn afresh at the new scale. A dialog keeps the layout it
  // was made with.
  rescale(dpr) {
    for (const r of this.all.values()) {
      // Its pictures, of the old device pixels, are shown sharp, not blurred.
      if (r.top) r.el.classList.toggle('vib-rescaled', r.dpr !== dpr && r.kind !== 'frame');
      if (!r.top || r.kind !== 'frame' || r.dpr === dpr) continue;
      const old = r.dpr;
      r.dpr = dpr;
      if (r.restore) {
        r.restore.cx = Math.round(r.restore.cx * dpr / old);
        r.restore.cy = Math.round(r.restore.cy * dpr / old);
      }
      if (!r.shownOnce) continue;
      if (r.restore) {
        this.fill(r);
        continue;
      }
      const cx = Math.round(r.cx * dpr / old), cy = Math.round(r.cy * dpr / old);
      this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
    }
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
      const first = !r.placed;
      this.placeTop(r);
      this.fit(r, first);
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

  setModal(hwnd, on) {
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
    }
    if (on) this.desktop.menus.close();
  }

  names(hwnd, name, description, value, live) {
    const r = this.get(hwnd);
    if (!r) return;
    const e = r.el;
    if (name) e.setAttribute('aria-label', name);
    else if (!r.top) e.removeAttribute('aria-label');
    if (r.top) {
      if (description) e.setAttribute('aria-description', description);
      else e.removeAttribute('aria-description');
      return;
    }
    this.desktop.controls.spoken(r, description, value, live);
  }

  clear() {
    for (const w of this.all.values()) w.el.remove();
    this.all.clear();
    this.active = null;
    this.modal = null;
  }
};
