// SPDX-License-Identifier: MIT
// The child windows, one class for each kind: the canvas a window is painted
// on, push buttons, check boxes, texts, group boxes and the scroll bar. Each
// holds the elements it made and mirrors the core's state in them.

import { capture, cssColor, element, setAttr, showMnemonic } from './dom.js';

/**
 * A control's state as the core hands it over.
 *
 * @typedef {{default: boolean, checked: boolean, pos: number, first: number, last: number,
 *   thumb: number, focusMark: boolean}} ControlState
 */

/**
 * The number a bar stands for.
 *
 * @typedef {{now: number, minimum: number, maximum: number}} Range
 */

/**
 * What a child window is made of, from the change that creates it.
 *
 * @typedef {{hwnd: number, kind: string, parent: number, client: boolean, background: number,
 *   align: string, valign: string, disabled: boolean}} ChildLook
 */

/** A window inside a top-level window, or on the desktop itself. */
export class ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} el
   */
  constructor(look, el) {
    this.hwnd = look.hwnd;
    this.kind = look.kind;
    this.parent = look.parent;
    this.top = false;
    this.isClient = look.client;
    this.el = el;
    this.x = 0;
    this.y = 0;
    this.cx = 0;
    this.cy = 0;
    /** @type {?HTMLElement} a read-out's words, heard and not seen */
    this.spoken = null;
    /** @type {?string} the text last shown, with its mnemonic */
    this.shown = null;
    el.dataset.hwnd = String(this.hwnd);
    el.hidden = true;
    if (look.disabled) el.setAttribute('aria-disabled', 'true');
  }

  /** Whether the core moves the focus to it (the page's Tab never does). */
  takesFocus() {
    return true;
  }

  /**
   * @param {string} text
   * @param {number} mnemonic
   */
  setText(text, mnemonic) {
    const shown = mnemonic + ' ' + text;
    if (this.shown === shown) return;
    this.shown = shown;
    this.showText(text, mnemonic);
  }

  /**
   * @param {string} _text
   * @param {number} _mnemonic
   */
  showText(_text, _mnemonic) {}

  /** @param {ControlState} _state */
  setState(_state) {}

  /** @param {?Range} _range */
  setRange(_range) {}

  /** @param {string} _value */
  setValueText(_value) {}

  /** @param {boolean} visible */
  show(visible) {
    this.el.hidden = !visible;
    if (this.spoken) this.spoken.hidden = !visible;
  }

  remove() {
    this.el.remove();
    if (this.spoken) this.spoken.remove();
  }

  /**
   * What a screen reader hears of a control beyond its name: its
   * description, and its value in words. A bar says its value and the
   * number it stands for; a picture is described by what it shows, read
   * where the reader comes to it. A read-out with a value speaks it in place
   * of its digits, from a twin that is heard and not seen: the digits change
   * with every tick, the value only as often as a reader can follow. None of
   * them is a live region: what is announced goes through the window's
   * announcer (TopWindow.announce).
   *
   * @param {string} description
   * @param {string} value
   * @param {boolean} live
   * @param {?Range} range
   */
  speak(description, value, live, range) {
    const e = this.el;
    this.setValueText(value);
    this.setRange(range);
    const twin = this.kind === 'text' && live ? value : '';
    if (twin && !this.spoken) {
      this.spoken = element('div', 'vib-spoken', null);
      this.spoken.hidden = e.hidden;
      e.after(this.spoken);
    }
    if (this.spoken && this.spoken.textContent !== twin) this.spoken.textContent = twin;
    // The digits are seen; the value is heard, and described as they are.
    setAttr(e, 'aria-hidden', twin ? 'true' : null);
    setAttr(e, 'aria-description', !twin && description ? description : null);
    if (this.spoken) setAttr(this.spoken, 'aria-description', twin && description ? description : null);
  }
}

/** A painted window: a canvas of the surface's device pixels. */
export class Canvas extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   */
  constructor(look, host) {
    const e = /** @type {HTMLCanvasElement} */ (
      element('canvas', look.client ? 'vib-canvas vib-client' : 'vib-canvas', host)
    );
    super(look, e);
    /** @type {HTMLCanvasElement} */
    this.canvas = e;
    // Where the surface does not reach (not yet painted, or no memory for
    // it), the window shows the colour the core erases it to; a client
    // gives it to the whole of its frame's body.
    e.style.background = cssColor(look.background);
    if (look.client) host.style.background = e.style.background;
    e.width = 0;
    e.height = 0;
    e.setAttribute('role', 'img');
    this.ctx = e.getContext('2d');
  }
}

/** A push button. */
export class PushButton extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   * @param {function(): void} click
   */
  constructor(look, host, click) {
    const e = /** @type {HTMLButtonElement} */ (element('button', 'vib-button', host));
    super(look, e);
    e.type = 'button';
    e.addEventListener('click', click);
    this.isDefault = false;
  }

  showText(text, mnemonic) {
    showMnemonic(this.el, text, mnemonic);
  }

  setState(state) {
    if (state.default === this.isDefault) return;
    this.isDefault = state.default;
    this.el.classList.toggle('vib-default', state.default);
  }
}

/** A check box: its box and its label. */
export class CheckBox extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   * @param {function(): void} click
   */
  constructor(look, host, click) {
    const e = element('div', 'vib-check', host);
    super(look, e);
    e.setAttribute('role', 'checkbox');
    e.setAttribute('aria-checked', 'false');
    element('span', 'vib-box', e);
    this.label = element('span', 'vib-label', e);
    e.addEventListener('click', click);
  }

  showText(text, mnemonic) {
    showMnemonic(this.label, text, mnemonic);
  }

  setState(state) {
    setAttr(this.el, 'aria-checked', state.checked ? 'true' : 'false');
  }
}

const FLEX = {
  left: 'flex-start',
  center: 'center',
  right: 'flex-end',
  top: 'flex-start',
  bottom: 'flex-end',
};

// A flex row's start follows the direction; so does a text's.
const TEXT_ALIGN = { left: 'start', right: 'end' };

/** A static text, aligned in its rectangle. */
export class StaticText extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   */
  constructor(look, host) {
    const e = element('div', 'vib-text', host);
    super(look, e);
    // Left and right are the start and end of the language's lines.
    e.style.textAlign = TEXT_ALIGN[look.align] || look.align;
    e.style.justifyContent = FLEX[look.align];
    e.style.alignItems = FLEX[look.valign];
  }

  takesFocus() {
    return false;
  }

  showText(text) {
    this.el.textContent = text;
  }
}

/** A group box: its frame and its legend. */
export class GroupBox extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   */
  constructor(look, host) {
    const e = element('div', 'vib-group', host);
    super(look, e);
    this.label = element('span', 'vib-legend', e);
  }

  takesFocus() {
    return false;
  }

  showText(text, mnemonic) {
    showMnemonic(this.label, text, mnemonic);
  }
}

/** A window of a kind the page does not draw. */
export class Area extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   */
  constructor(look, host) {
    super(look, element('div', 'vib-area', host));
  }
}

/**
 * A horizontal scroll bar: it reports what the user does and moves only
 * when its owner sets it. A reader knows it as a slider, which takes the
 * arrow keys in a reader's focus mode; the keys still go to the program,
 * which moves it. Its value is the number the program gave it, else its
 * position.
 */
export class ScrollBar extends ChildWindow {
  /**
   * @param {ChildLook} look
   * @param {HTMLElement} host
   * @param {import('./queue.js').Queue} queue
   */
  constructor(look, host, queue) {
    const e = element('div', 'vib-scroll', host);
    super(look, e);
    this.queue = queue;
    this.pos = 0;
    this.first = 0;
    this.last = 0;
    // The thumb's share of the groove, as the core has it.
    this.share = 0;
    /** @type {?Range} */
    this.range = null;
    e.setAttribute('role', 'slider');
    e.setAttribute('aria-orientation', 'horizontal');
    // Where the window reads from right to left the bar is mirrored, as a
    // range input is there: its first value at the right, its larger
    // values toward the left. Its arrows, in the direction's order, point
    // to their own ends.
    /** @type {boolean} */
    this.rtl = getComputedStyle(host).direction === 'rtl';
    const left = element('div', 'vib-arrow vib-left', e);
    this.track = element('div', 'vib-track', e);
    this.thumb = element('div', 'vib-thumb', this.track);
    const right = element('div', 'vib-arrow vib-right', e);
    left.textContent = this.rtl ? '\u25ba' : '\u25c4';
    right.textContent = this.rtl ? '\u25c4' : '\u25ba';
    this.holder(left, 'lineLeft');
    this.holder(right, 'lineRight');
    this.holder(this.track, 'groove');
    this.holder(this.thumb, 'thumb');
    // The wheel moves three lines a notch, as the desktop's does; the core
    // stops the bar at its ends.
    e.addEventListener(
      'wheel',
      (ev) => {
        // Across, toward the way the thumb moves on the screen.
        const d = Math.abs(ev.deltaX) > Math.abs(ev.deltaY) ? (this.rtl ? -ev.deltaX : ev.deltaX) : ev.deltaY;
        if (!d) return;
        ev.preventDefault();
        this.queue.push({
          kind: 'wheel',
          window: this.hwnd,
          lines: d > 0 ? 3 : -3,
        });
      },
      { passive: false },
    );
  }

  /**
   * A pointer held on a part of the bar is reported as it goes down, moves
   * and comes up, and whether it is a finger; the core scrolls, repeats a
   * held arrow or groove, and tracks the thumb. A finger that swipes across
   * the bar scrolls the page (the bar lets the browser pan vertically): the
   * browser takes the touch back, and the core hears that the press was
   * cancelled, not let go.
   *
   * @param {HTMLElement} part
   * @param {string} name
   */
  holder(part, name) {
    part.addEventListener('pointerdown', (ev) => {
      if (ev.button !== 0 || (name === 'groove' && ev.target === this.thumb)) return;
      ev.preventDefault();
      ev.stopPropagation();
      this.el.focus({ preventScroll: true });
      const touch = ev.pointerType === 'touch';
      const grab = this.fromStart(ev.clientX) - this.fromStart(this.thumbStart());
      const at = (clientX) =>
        name === 'thumb' ? this.thumbAt(this.fromStart(clientX) - grab) : this.grooveAt(this.fromStart(clientX));
      const report = (kind, clientX) =>
        this.queue.push({
          kind,
          window: this.hwnd,
          part: name,
          at: at(clientX),
          thumb: this.thumbSpan(),
          touch,
        });
      report('press', ev.clientX);
      let x = ev.clientX;
      // Where an arrow is held does not matter; in the groove it says when
      // the thumb has come to the pointer.
      capture(
        part,
        ev,
        (m) => {
          x = m.clientX;
          if (name === 'groove' || name === 'thumb') report('drag', x);
        },
        (up) => report(up.type === 'pointercancel' ? 'cancel' : 'release', x),
      );
    });
  }

  /**
   * `clientX` measured from the bar's first value: rightward from the left,
   * or leftward from the right in a mirrored bar.
   *
   * @param {number} clientX
   */
  fromStart(clientX) {
    return this.rtl ? -clientX : clientX;
  }

  /** The thumb's edge toward the first value, in the page's x. */
  thumbStart() {
    const t = this.thumb.getBoundingClientRect();
    return this.rtl ? t.right : t.left;
  }

  /** The groove's edge toward the first value, measured so. */
  trackStart() {
    const tr = this.track.getBoundingClientRect();
    return this.fromStart(this.rtl ? tr.right : tr.left);
  }

  /**
   * Where the thumb's edge toward the first value, at `at` from it (see
   * fromStart), stands along its travel, 0 to 1.
   *
   * @param {number} at
   */
  thumbAt(at) {
    const span = this.track.getBoundingClientRect().width - this.thumb.offsetWidth;
    return span > 0 ? Math.min(Math.max((at - this.trackStart()) / span, 0), 1) : 0;
  }

  /**
   * The pointer's place in the groove on the thumb's scale: the travel is
   * the groove less the thumb as it is drawn (wider on a touch screen).
   *
   * @param {number} at
   */
  grooveAt(at) {
    const span = this.track.getBoundingClientRect().width - this.thumb.offsetWidth;
    return span > 0 ? (at - this.trackStart()) / span : 0;
  }

  /** The thumb's length as drawn, on the same scale. */
  thumbSpan() {
    const span = this.track.getBoundingClientRect().width - this.thumb.offsetWidth;
    return span > 0 ? this.thumb.offsetWidth / span : 0;
  }

  setState(state) {
    this.pos = state.pos;
    this.first = state.first;
    this.last = state.last;
    this.share = state.thumb;
    // The thumb keeps its share of the groove; its place is the core's
    // position.
    // f: how far along from the first value; a mirrored bar has it at its
    // right edge.
    const range = state.last - state.first,
      share = state.thumb,
      f = range > 0 ? (state.pos - state.first) / range : 0;
    const s = this.thumb.style;
    const width = share * 100 + '%',
      left = (this.rtl ? 1 - f : f) * (1 - share) * 100 + '%';
    if (s.width !== width) s.width = width;
    if (s.left !== left) s.left = left;
    if (s.getPropertyValue('--vib-at') !== String(f)) s.setProperty('--vib-at', String(f)); // where a wider thumb for touch stands
    this.value();
  }

  setValueText(value) {
    setAttr(this.el, 'aria-valuetext', value || null);
  }

  setRange(range) {
    this.range = range;
    this.value();
  }

  value() {
    // Ten digits: 51 steps of 0.05 are 2.55 to a reader, not
    // 2.5500000000000003.
    const n = (v) => String(Number(v.toPrecision(10)));
    const r = this.range || {
      now: this.pos,
      minimum: this.first,
      maximum: this.last,
    };
    setAttr(this.el, 'aria-valuemin', n(r.minimum));
    setAttr(this.el, 'aria-valuemax', n(r.maximum));
    setAttr(this.el, 'aria-valuenow', n(r.now));
  }
}

/**
 * The record and element of a new child window, in `host`.
 *
 * @param {ChildLook} look
 * @param {HTMLElement} host
 * @param {import('./queue.js').Queue} queue
 * @returns {ChildWindow}
 */
export function createChild(look, host, queue) {
  const click = () => queue.push({ kind: 'click', window: look.hwnd });
  switch (look.kind) {
    case 'painted':
      return new Canvas(look, host);
    case 'button':
      return new PushButton(look, host, click);
    case 'checkbox':
      return new CheckBox(look, host, click);
    case 'text':
      return new StaticText(look, host);
    case 'group':
      return new GroupBox(look, host);
    case 'scrollbar':
      return new ScrollBar(look, host, queue);
    default:
      return new Area(look, host);
  }
}
