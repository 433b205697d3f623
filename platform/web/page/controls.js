// SPDX-License-Identifier: MIT
// The controls inside the windows: the canvas a window is painted on,
// buttons, check boxes, texts, group boxes and the scroll bar.

// "~" marks the mnemonic: the letter after it is underlined, and returned
// in lower case ('' when there is none).
VibPage.setMnemonic = (e, text) => {
  e.textContent = '';
  const i = text.indexOf('~');
  if (i < 0 || i + 1 >= text.length) {
    e.textContent = text;
    return '';
  }
  e.append(text.slice(0, i));
  VibPage.element('u', null, e).textContent = text[i + 1];
  e.append(text.slice(i + 2));
  return text[i + 1].toLowerCase();
};

VibPage.Controls = class {
  constructor(desktop) {
    this.desktop = desktop;
  }

  // The element of the child window `r` in `host`.
  create(r, host, look) {
    const element = VibPage.element;
    const queue = this.desktop.queue;
    const click = () => queue.push({ kind: 'click', window: r.hwnd });
    let e;
    switch (r.kind) {
      case 'painted': {
        e = element('canvas', r.isClient ? 'vib-canvas vib-client' : 'vib-canvas', host);
        // Where the surface does not reach (not yet painted, or no memory for
        // it), the window shows the colour the core erases it to; a client
        // gives it to the whole of its frame's body.
        e.style.background = VibPage.cssColor(look.background);
        if (r.isClient) host.style.background = e.style.background;
        e.width = 0;
        e.height = 0;
        e.setAttribute('role', 'img');
        e.tabIndex = -1;
        r.ctx = e.getContext('2d');
        break;
      }
      case 'button':
        e = element('button', 'vib-button', host);
        e.type = 'button';
        e.addEventListener('click', click);
        break;
      case 'checkbox':
        e = element('div', 'vib-check', host);
        e.setAttribute('role', 'checkbox');
        e.setAttribute('aria-checked', 'false');
        element('span', 'vib-box', e);
        r.label = element('span', 'vib-label', e);
        e.addEventListener('click', click);
        break;
      case 'text': {
        e = element('div', 'vib-text', host);
        const flex = { left: 'flex-start', center: 'center', right: 'flex-end', top: 'flex-start', bottom: 'flex-end' };
        e.style.textAlign = look.align;
        e.style.justifyContent = flex[look.align];
        e.style.alignItems = flex[look.verticalAlign];
        break;
      }
      case 'group':
        e = element('div', 'vib-group', host);
        r.label = element('span', 'vib-legend', e);
        break;
      case 'scrollbar':
        r.scroll = new VibPage.ScrollBar(r.hwnd, host, queue);
        e = r.scroll.el;
        break;
      default:
        e = element('div', 'vib-area', host);
    }
    return e;
  }

  text(r, t) {
    switch (r.kind) {
      case 'button': VibPage.setMnemonic(r.el, t); break;
      case 'checkbox':
      case 'group': VibPage.setMnemonic(r.label, t); break;
      case 'text': r.el.textContent = t; break;
      default: break;
    }
  }

  // What a screen reader hears of a control beyond its name: its
  // description, and its value in words. A bar says its value and the number
  // it stands for; a picture is described by what it shows, read where the
  // reader comes to it. A read-out with a value speaks it in place of its
  // digits, from a twin that is heard and not seen: the digits change with
  // every tick, the value only as often as a reader can follow. None of them
  // is a live region: what is announced goes through the window's announcer
  // (VibPage.Windows.names).
  spoken(r, description, value, live, range) {
    const e = r.el;
    if (r.scroll) {
      if (value) e.setAttribute('aria-valuetext', value);
      else e.removeAttribute('aria-valuetext');
      r.scroll.setRange(range);
    }
    const twin = r.kind === 'text' && live ? value : '';
    if (twin && !r.spoken) {
      r.spoken = VibPage.element('div', 'vib-spoken', null);
      r.spoken.hidden = e.hidden;
      e.after(r.spoken);
    }
    if (r.spoken && r.spoken.textContent !== twin) r.spoken.textContent = twin;
    // The digits are seen; the value is heard, and described as they are.
    if (twin) e.setAttribute('aria-hidden', 'true');
    else e.removeAttribute('aria-hidden');
    const describe = (heard, speaks) => {
      if (!heard) return;
      if (speaks && description) heard.setAttribute('aria-description', description);
      else heard.removeAttribute('aria-description');
    };
    describe(e, !twin);
    describe(r.spoken, !!twin);
  }

  state(hwnd, isDefault, checked, pos, first, last) {
    const r = this.desktop.windows.get(hwnd);
    if (!r) return;
    if (r.kind === 'button') r.el.classList.toggle('vib-default', isDefault);
    else if (r.kind === 'checkbox') r.el.setAttribute('aria-checked', checked ? 'true' : 'false');
    else if (r.scroll) r.scroll.set(pos, first, last);
  }
};

// A horizontal scroll bar: it reports what the user does and moves only
// when its owner sets it. A reader knows it as a slider, which takes the
// arrow keys in a reader's focus mode; the keys still go to the program,
// which moves it. Its value is the number the program gave it, else its
// position.
VibPage.ScrollBar = class {
  constructor(hwnd, host, queue) {
    const element = VibPage.element;
    this.hwnd = hwnd;
    this.queue = queue;
    this.pos = 0;
    this.first = 0;
    this.last = 0;
    const e = (this.el = element('div', 'vib-scroll', host));
    this.range = null;
    e.setAttribute('role', 'slider');
    e.setAttribute('aria-orientation', 'horizontal');
    const left = element('div', 'vib-arrow vib-left', e);
    this.track = element('div', 'vib-track', e);
    this.thumb = element('div', 'vib-thumb', this.track);
    const right = element('div', 'vib-arrow vib-right', e);
    left.textContent = '\u25c4';
    right.textContent = '\u25ba';
    this.holder(left, () => 'lineLeft');
    this.holder(right, () => 'lineRight');
    this.holder(this.track, (x) => {
      const t = this.thumb.getBoundingClientRect();
      if (x < t.left) return 'pageLeft';
      if (x >= t.right) return 'pageRight';
      return '';
    });
    // The wheel chooses a position three lines on, as the desktop's does.
    e.addEventListener('wheel', (ev) => {
      const d = Math.abs(ev.deltaX) > Math.abs(ev.deltaY) ? ev.deltaX : ev.deltaY;
      if (!d) return;
      ev.preventDefault();
      const p = Math.min(Math.max(this.pos + (d > 0 ? 3 : -3), this.first), this.last);
      this.report('position', p);
      this.report('end', p);
    }, { passive: false });
    this.thumb.addEventListener('pointerdown', (ev) => this.drag(ev));
  }

  report(command, position) {
    this.queue.push({ kind: 'scroll', window: this.hwnd, command, position });
  }

  // An arrow or a page area held down repeats, as on the desktop, and the
  // scroll ends when the button comes up.
  holder(part, commandAt) {
    part.addEventListener('pointerdown', (ev) => {
      if (ev.button !== 0 || ev.target === this.thumb) return;
      ev.preventDefault();
      this.el.focus({ preventScroll: true });
      let x = ev.clientX;
      const fire = () => {
        const command = commandAt(x);
        if (command) this.report(command, this.pos);
      };
      fire();
      // Held: after 400 ms, every 50 ms.
      let repeat = 0;
      const delay = setTimeout(function again() {
        fire();
        repeat = setTimeout(again, 50);
      }, 400);
      VibPage.capture(part, ev, (m) => { x = m.clientX; }, () => {
        clearTimeout(delay);
        clearTimeout(repeat);
        this.report('end', this.pos);
      });
    });
  }

  // The thumb follows the pointer only when the owner sets the bar.
  drag(ev) {
    if (ev.button !== 0) return;
    ev.preventDefault();
    this.el.focus({ preventScroll: true });
    const grab = ev.clientX - this.thumb.getBoundingClientRect().left;
    let pos = this.pos;
    const at = (clientX) => {
      const tr = this.track.getBoundingClientRect(), span = tr.width - this.thumb.offsetWidth;
      const f = span > 0 ? Math.min(Math.max((clientX - grab - tr.left) / span, 0), 1) : 0;
      return Math.round(this.first + f * (this.last - this.first));
    };
    VibPage.capture(this.thumb, ev, (m) => {
      const p = at(m.clientX);
      if (p === pos) return;
      pos = p;
      this.report('track', pos);
    }, () => {
      this.report('position', pos);
      this.report('end', pos);
    });
  }

  set(pos, first, last) {
    Object.assign(this, { pos, first, last });
    // The thumb keeps a tenth of the groove; its place is the core's position.
    const range = last - first, share = 0.1, f = range > 0 ? (pos - first) / range : 0;
    this.thumb.style.width = share * 100 + '%';
    this.thumb.style.left = f * (1 - share) * 100 + '%';
    this.thumb.style.setProperty('--vib-at', String(f));  // where a wider thumb for touch stands
    this.value();
  }

  // The number the bar stands for, { now, minimum, maximum }, or null.
  setRange(range) {
    this.range = range;
    this.value();
  }

  value() {
    // Ten digits: 51 steps of 0.05 are 2.55 to a reader, not
    // 2.5500000000000003.
    const n = (v) => String(Number(v.toPrecision(10)));
    const r = this.range || { now: this.pos, minimum: this.first, maximum: this.last };
    this.el.setAttribute('aria-valuemin', n(r.minimum));
    this.el.setAttribute('aria-valuemax', n(r.maximum));
    this.el.setAttribute('aria-valuenow', n(r.now));
  }
};
