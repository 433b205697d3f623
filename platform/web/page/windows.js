// SPDX-License-Identifier: MIT
// The core's windows as elements: top-level windows with their title bar,
// buttons and borders, and the children placed inside them, changed by the
// batch the driver hands over at each wait. Where they go on the page, once
// placed, is the window manager's (manager.js).

import { Canvas, ChildWindow, createChild } from './controls.js';
import { ANNOUNCEMENT_KEPT_MS, FONT_PX, capture, element, fontOf, setAttr, setStyle } from './dom.js';

/**
 * The parts of a top-level window's border.
 *
 * @typedef {{titleBar: boolean, closeButton: boolean, minimiseButton: boolean, maximiseButton: boolean,
 *   sizeBorder: boolean, dialogBorder: boolean, shellSized: boolean}} FrameParts
 */

/**
 * A canvas's new pixels: RGBA rows at byte `ptr` of the program's heap (0:
 * the canvas only takes its size).
 *
 * @typedef {{ptr: number, x: number, y: number, cx: number, cy: number, surfaceCx: number,
 *   surfaceCy: number}} Paint
 */

/**
 * A menu row: its level (0: the bar), command, text and mnemonic, key column
 * and the name a reader hears.
 *
 * @typedef {{level: number, id: number, text: string, mnemonic: number, key: string, name: string,
 *   separator: boolean, submenu: boolean, disabled: boolean}} MenuRow
 */

/**
 * What changed of one window since the page last heard of it; what a new
 * window is made of comes with "created".
 *
 * @typedef {{hwnd: number, created?: boolean, kind?: string, top?: boolean, parent?: number,
 *   owner?: number, client?: boolean, frame?: FrameParts, align?: string, valign?: string,
 *   background?: number, disabled?: boolean, menu?: MenuRow[], text?: string, mnemonic?: number,
 *   place?: number[], textScale?: number, arranged?: boolean, visible?: boolean, state?: import('./controls.js').ControlState,
 *   paint?: Paint}} WindowChange
 */

/**
 * What a reader hears of a window, as the core hands it over.
 *
 * @typedef {{hwnd: number, name: string, description: string, value: string, live: boolean,
 *   range: ?import('./controls.js').Range, announcement: string}} SpokenTexts
 */

/**
 * A top-level window: a frame or a dialog.
 */
export class TopWindow {
  /**
   * @param {WindowChange} change
   * @param {HTMLElement} el
   * @param {number} dpr
   */
  constructor(change, el, dpr) {
    this.hwnd = change.hwnd;
    this.kind = /** @type {string} */ (change.kind);
    this.owner = change.owner || 0;
    this.top = true;
    this.el = el;
    this.x = 0;
    this.y = 0;
    this.cx = 0;
    this.cy = 0;
    // The scale it was laid out at, and how far the core shrank its text to
    // fit the screen (1: not).
    this.dpr = dpr;
    this.textScale = 1;
    /** @type {?HTMLElement} */
    this.titleBar = null;
    /** @type {?HTMLElement} */
    this.title = null;
    /** @type {?HTMLButtonElement} */
    this.maxButton = null;
    /** @type {?HTMLElement} */
    this.menubar = null;
    /** @type {import('./menu.js').MenuItem[]} the menu bar's items */
    this.menus = [];
    /** @type {HTMLElement} */
    this.body = el;
    /** @type {HTMLElement} */
    this.announcer = el;
    // Maximised: where and how large it was before.
    /** @type {?{left: string, top: string, cx: number, cy: number}} */
    this.restore = null;
    this.placed = false;
    // Sized and placed by the core, so that the windows share the screen.
    this.arranged = false;
    this.shownOnce = false;
    // Its texts, as it opens, are what a reader reads of it on arrival.
    this.opening = false;
    this.alert = false;
    // The announcements of one hand-over are gathered; the next take their
    // place, and a quiet announcer empties.
    this.gathering = false;
    this.emptying = 0;
  }
}

/** @typedef {TopWindow|ChildWindow} AnyWindow */

/**
 * A finger that drags `e` (a title bar, a size grip) is the page's alone.
 * Without this the browser still makes a scroll of the drag, which moves
 * nothing here (touch-action) but ends in a fling, and the next tap, which
 * stops the fling, clicks nothing.
 *
 * @param {HTMLElement} e
 */
function keepTouch(e) {
  e.addEventListener(
    'touchmove',
    (ev) => {
      if (ev.cancelable) ev.preventDefault();
    },
    { passive: false },
  );
}

export class Windows {
  /** @param {import('./page.js').Desktop} desktop */
  constructor(desktop) {
    this.desktop = desktop;
    /** @type {Map<number, AnyWindow>} */
    this.all = new Map();
    this.zTop = 10;
    /** @type {?TopWindow} the top-level window that takes the keys */
    this.active = null;
    /** @type {?TopWindow} */
    this.modal = null;
    /**
     * The page's question before the program ends, made when first asked.
     *
     * @type {?{ask: HTMLElement, text: HTMLElement, yes: HTMLButtonElement, no: HTMLButtonElement,
     *   answer: function(boolean): void}}
     */
    this.asking = null;
  }

  /** @param {number} hwnd */
  get(hwnd) {
    return this.all.get(hwnd);
  }

  /**
   * Device pixels of window `r` as CSS pixels, at the scale its top-level
   * window was laid out for.
   *
   * @param {number} px
   * @param {AnyWindow} r
   */
  css(px, r) {
    return px / this.scaleOf(r) + 'px';
  }

  /** @param {AnyWindow} r */
  scaleOf(r) {
    const top = r && this.topOf(r);
    return top ? top.dpr : this.desktop.dpr;
  }

  /**
   * @param {AnyWindow|undefined} r
   * @returns {TopWindow|undefined}
   */
  topOf(r) {
    while (r && !(r instanceof TopWindow)) r = this.get(r.parent);
    return r;
  }

  /**
   * The top-level windows shown, in no order.
   *
   * @returns {TopWindow[]}
   */
  shownTops() {
    const tops = [];
    for (const w of this.all.values()) if (w instanceof TopWindow && !w.el.hidden) tops.push(w);
    return tops;
  }

  /**
   * The top-level window whose element holds `target`, if any.
   *
   * @param {?EventTarget} target
   */
  topHolding(target) {
    if (!(target instanceof Node)) return undefined;
    for (const w of this.all.values()) if (w instanceof TopWindow && w.el.contains(target)) return w;
    return undefined;
  }

  /**
   * The window comes to the front and takes the keys; the windows it owns
   * stay in front of it, as on the desktop.
   *
   * @param {TopWindow|undefined} top
   */
  raise(top) {
    if (!top) return;
    const lift = (w, depth) => {
      w.el.style.zIndex = String(++this.zTop);
      if (depth > 8) return;
      for (const o of this.all.values()) {
        if (o instanceof TopWindow && o.owner === w.hwnd && o !== w) lift(o, depth + 1);
      }
    };
    lift(top, 0);
    this.active = top;
    for (const w of this.all.values()) {
      if (w instanceof TopWindow) w.el.classList.toggle('vib-active', w === top);
    }
  }

  /**
   * Applies one batch: the modal loops ended (their dialogs may go in it),
   * the windows gone, each window's changes in creation order, the modal
   * loops begun, the focus, the window that takes the keys, and what a
   * reader hears.
   *
   * @param {import('./page.js').Batch} batch
   * @param {Uint8Array} heap
   */
  apply(batch, heap) {
    for (const hwnd of batch.modalEnded) this.setModal(hwnd, false, false);
    for (const hwnd of batch.destroyed) this.destroy(hwnd);
    for (const c of batch.windows) this.change(c, heap);
    for (const m of batch.modal) this.setModal(m.dialog, m.modal, m.alert);
    if (batch.focus !== undefined) this.focus(batch.focus);
    if (batch.activate !== undefined) {
      const top = this.topOf(this.get(batch.activate));
      if (top && !top.el.hidden) {
        this.raise(top);
        if (!top.el.contains(document.activeElement)) this.focusTop(top);
      }
    }
    for (const t of batch.texts) this.names(t);
  }

  /**
   * @param {WindowChange} c
   * @param {Uint8Array} heap
   */
  change(c, heap) {
    if (c.created) {
      if (c.top) this.createTop(c);
      else this.create(c);
    }
    const r = this.get(c.hwnd);
    if (!r) return;
    if (c.menu && r instanceof TopWindow) this.desktop.menus.build(r, c.menu);
    if (c.text !== undefined) this.text(r, c.text, c.mnemonic === undefined ? -1 : c.mnemonic);
    if (c.disabled !== undefined) setAttr(r.el, 'aria-disabled', c.disabled ? 'true' : null);
    if (c.state && r instanceof ChildWindow) r.setState(c.state);
    if (c.place) {
      // A top-level window's place comes with its text's share of the
      // dialog font.
      if (r instanceof TopWindow) this.scaleText(r, c.textScale === undefined ? 1 : c.textScale);
      if (c.arranged && r instanceof TopWindow) this.desktop.manager.arranged(r);
      this.place(r, c.place[0], c.place[1], c.place[2], c.place[3]);
    }
    if (c.paint && r instanceof ChildWindow) this.paint(r, c.paint, heap);
    if (c.visible !== undefined) this.show(r, c.visible);
  }

  /** @param {WindowChange} change */
  createTop(change) {
    const queue = this.desktop.queue;
    const parts = /** @type {FrameParts} */ (change.frame);
    const frame = change.kind === 'frame';
    const hwnd = change.hwnd;
    const w = element('div', 'vib-window ' + (frame ? 'vib-frame' : 'vib-dialog'), this.desktop.root);
    const r = new TopWindow(change, w, this.desktop.dpr);
    this.all.set(hwnd, r);
    w.tabIndex = -1;
    w.dataset.hwnd = String(hwnd);
    w.hidden = true;
    w.setAttribute('role', frame ? 'region' : 'dialog');
    const button = (bar, cls, face, label, act) => {
      const b = /** @type {HTMLButtonElement} */ (element('button', cls, bar));
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = face;
      b.setAttribute('aria-label', label);
      b.addEventListener('click', () => act(b));
      return b;
    };
    if (parts.titleBar) {
      const bar = element('div', 'vib-titlebar', w);
      r.titleBar = bar;
      r.title = element('span', 'vib-title', bar);
      if (parts.minimiseButton) {
        button(bar, 'vib-min', '\u2013', this.desktop.text('minimise'), () => w.classList.toggle('vib-minimised'));
      }
      if (parts.maximiseButton) {
        r.maxButton = button(bar, 'vib-max', '\u25a1', this.desktop.text('maximise'), (b) =>
          this.desktop.manager.maximise(r, b),
        );
      }
      if (parts.closeButton) {
        // A finger's tap on the main window's close box, a small target
        // beside another, asks first: what the user set would be lost. A
        // mouse's click, or the keys' (no pointer), closes at once.
        let pointer = '';
        const close = () => queue.push({ kind: 'close', window: hwnd });
        const b = button(bar, 'vib-close', '\u00d7', this.desktop.text('close'), () => {
          const touch = pointer === 'touch';
          pointer = '';
          if (frame && touch) this.askClose(r, close);
          else close();
        });
        b.addEventListener('pointerdown', (e) => (pointer = e.pointerType));
      }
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
    // A press anywhere on a window brings it to the front, and its keys with
    // it: a press on its title bar or border moves no focus of its own.
    w.addEventListener(
      'pointerdown',
      () => {
        this.raise(r);
        // While a modal box waits, the keys stay with it.
        const blocked = this.modal && !this.modal.el.hidden && this.modal !== r;
        if (!blocked && !r.el.contains(document.activeElement)) this.focusTop(r);
      },
      true,
    );
  }

  /**
   * @param {HTMLElement} bar
   * @param {TopWindow} r
   */
  dragWith(bar, r) {
    bar.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || /** @type {Element} */ (e.target).tagName === 'BUTTON') return;
      e.preventDefault();
      const x0 = e.clientX - r.el.offsetLeft,
        y0 = e.clientY - r.el.offsetTop;
      capture(bar, e, (m) => {
        r.el.style.left = Math.max(m.clientX - x0, -r.el.offsetWidth + 40) + 'px';
        r.el.style.top = Math.max(m.clientY - y0, 0) + 'px';
      });
    });
    keepTouch(bar);
  }

  /**
   * Asks whether the program is to end, in the page's own words, before a
   * tap on the main window's close box ends it. No time runs out: the
   * question stays until it is answered; "Keep open" has the focus, Escape
   * answers it too, and a reader hears the question as it comes.
   *
   * @param {TopWindow} r
   * @param {function(): void} close
   */
  askClose(r, close) {
    if (!this.asking) {
      const ask = element('div', 'vib-ask', this.desktop.root);
      ask.hidden = true;
      ask.setAttribute('role', 'alertdialog');
      const text = element('p', null, ask);
      text.id = 'vib-ask-text';
      text.setAttribute('aria-live', 'assertive');
      ask.setAttribute('aria-labelledby', text.id);
      const row = element('div', 'vib-ask-buttons', ask);
      const yes = /** @type {HTMLButtonElement} */ (element('button', null, row));
      const no = /** @type {HTMLButtonElement} */ (element('button', null, row));
      yes.type = no.type = 'button';
      yes.textContent = this.desktop.text('close');
      no.textContent = this.desktop.text('keep-open');
      this.asking = { ask, text, yes, no, answer: (/** @type {boolean} */ _end) => {} };
      const asking = this.asking;
      yes.addEventListener('click', () => asking.answer(true));
      no.addEventListener('click', () => asking.answer(false));
      ask.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
          e.preventDefault();
          asking.answer(false);
        } else if (e.key === 'Tab') {
          // The two answers take turns; the keys do not leave the question.
          e.preventDefault();
          (document.activeElement === yes ? no : yes).focus();
        }
      });
    }
    const a = this.asking;
    if (!a.ask.hidden) return;
    a.answer = (end) => {
      a.ask.hidden = true;
      a.text.textContent = '';
      if (end) close();
      else this.focusTop(r);
    };
    a.ask.hidden = false;
    a.text.textContent = this.desktop.text('close-question');
    a.no.focus({ preventScroll: true });
  }

  /**
   * A new size of a top-level window's client, which the core hears of: the
   * page shows it at once, as the core has it from then on.
   *
   * @param {TopWindow} r
   * @param {number} cx
   * @param {number} cy
   */
  resize(r, cx, cy) {
    r.cx = cx;
    r.cy = cy;
    this.placeTop(r);
    this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
  }

  /**
   * The text of a dialog the core narrowed shrinks with it.
   *
   * @param {TopWindow} r
   * @param {number} share
   */
  scaleText(r, share) {
    if (share === r.textScale) return;
    r.textScale = share;
    if (share < 1) r.el.style.setProperty('--vib-font', fontOf(FONT_PX * share));
    else r.el.style.removeProperty('--vib-font');
  }

  /**
   * The frame's border and corner: the size goes to the core. They lie at
   * the end of the window's lines: its right edge and lower right corner,
   * or its left edge and lower left corner where the window reads from
   * right to left, whose right edge then stays where it stands.
   *
   * @param {HTMLElement} grip
   * @param {TopWindow} r
   * @param {string} edge
   */
  sizeWith(grip, r, edge) {
    grip.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      const x0 = e.clientX,
        y0 = e.clientY,
        w0 = r.cx,
        h0 = r.cy,
        dpr = r.dpr,
        fromLeft = getComputedStyle(r.el).direction === 'rtl',
        left0 = r.el.offsetLeft;
      capture(grip, e, (m) => {
        const across = (fromLeft ? x0 - m.clientX : m.clientX - x0) * dpr;
        const cx = edge === 's' ? w0 : Math.max(Math.round(w0 + across), 0);
        const cy = edge === 'e' ? h0 : Math.max(Math.round(h0 + (m.clientY - y0) * dpr), 0);
        if (cx === r.cx && cy === r.cy) return;
        this.resize(r, cx, cy);
        if (fromLeft) r.el.style.left = left0 - (cx - w0) / dpr + 'px';
      });
    });
    keepTouch(grip);
  }

  /**
   * A child window: its parent is 0 for one on the desktop itself.
   *
   * @param {WindowChange} c
   */
  create(c) {
    const p = this.get(c.parent || 0);
    const host = p ? (p instanceof TopWindow ? p.body : p.el) : this.desktop.root;
    const look = {
      hwnd: c.hwnd,
      kind: c.kind || '',
      parent: c.parent || 0,
      client: !!c.client,
      background: c.background || 0,
      align: c.align || 'left',
      valign: c.valign || 'top',
      disabled: !!c.disabled,
    };
    const r = createChild(look, host, this.desktop.queue);
    this.all.set(c.hwnd, r);
    if (r.takesFocus()) {
      r.el.tabIndex = -1; // the core moves the focus, the page's Tab never does
      // The core takes a focus it already has as no move.
      r.el.addEventListener('focus', () => this.desktop.queue.push({ kind: 'focus', window: c.hwnd }));
    }
  }

  /** @param {number} hwnd */
  destroy(hwnd) {
    const r = this.get(hwnd);
    if (!r) return;
    this.all.delete(hwnd);
    const hadFocus = r.el.contains(document.activeElement);
    if (r instanceof ChildWindow) r.remove();
    else r.el.remove();
    if (hadFocus) this.keepKeyboard();
    if (this.active === r) this.active = null;
    if (r instanceof TopWindow) this.desktop.menus.forgetFrame(r);
  }

  /**
   * @param {AnyWindow} r
   * @param {boolean} visible
   */
  show(r, visible) {
    const hadFocus = !visible && r.el.contains(document.activeElement);
    const wasHidden = r.el.hidden;
    if (r instanceof ChildWindow) r.show(visible);
    else r.el.hidden = !visible;
    if (hadFocus) this.keepKeyboard();
    if (r instanceof TopWindow && visible) {
      this.raise(r);
      // What the window's texts say as it opens is what a reader reads of
      // it on arrival, not news: nothing is announced until the program
      // next waits.
      if (wasHidden) r.opening = true;
      const first = !r.placed;
      this.placeTop(r);
      this.desktop.manager.fit(r, first);
      // With the page's focus nowhere on the desktop (at load), the window
      // shown takes it, as a window manager gives the first window the
      // keys; a window the core moves the focus into is activated by it.
      if (!this.desktop.root.contains(document.activeElement)) this.focusTop(r);
      r.shownOnce = true;
    }
  }

  /**
   * @param {AnyWindow} r
   * @param {string} t
   * @param {number} mnemonic
   */
  text(r, t, mnemonic) {
    if (r instanceof TopWindow) {
      if (r.title && r.title.textContent !== t) r.title.textContent = t;
      if (t) setAttr(r.el, 'aria-label', t);
      return;
    }
    r.setText(t, mnemonic);
  }

  /** @param {TopWindow} r */
  placeTop(r) {
    const b = r.body,
      e = r.el,
      dpr = r.dpr;
    setStyle(b, 'width', this.css(r.cx, r));
    setStyle(b, 'height', this.css(r.cy, r));
    if (r.placed || e.hidden) return;
    // The client lies where the core first puts it; title and menu sit
    // above it, kept inside the page. From then on the window stays where
    // the user leaves it, and a new size keeps its top left corner.
    e.style.left = Math.max(r.x / dpr - b.offsetLeft - e.clientLeft, 0) + 'px';
    e.style.top = Math.max(r.y / dpr - b.offsetTop - e.clientTop, 0) + 'px';
    r.placed = true;
  }

  /**
   * @param {AnyWindow} r
   * @param {number} x
   * @param {number} y
   * @param {number} cx
   * @param {number} cy
   */
  place(r, x, y, cx, cy) {
    r.x = x;
    r.y = y;
    r.cx = cx;
    r.cy = cy;
    if (r instanceof TopWindow) {
      this.placeTop(r);
      // A dialog laid out anew (a new screen) is kept on the page at its
      // new size.
      if (r.kind !== 'frame' && r.shownOnce) this.desktop.manager.fit(r, false);
      return;
    }
    if (r instanceof Canvas) {
      const c = r.canvas;
      // A new size is a new surface; its paint follows before the page is
      // drawn again.
      if (c.width !== cx || c.height !== cy) {
        c.width = cx;
        c.height = cy;
      }
    }
    this.layout(r);
  }

  /**
   * A child's place in its parent, as the core laid it out.
   *
   * @param {ChildWindow} r
   */
  layout(r) {
    const e = r.el;
    setStyle(e, 'width', this.css(r.cx, r));
    setStyle(e, 'height', this.css(r.cy, r));
    if (r.isClient) return;
    setStyle(e, 'left', this.css(r.x, r));
    setStyle(e, 'top', this.css(r.y, r));
    if (r.kind === 'text' || r.kind === 'checkbox') setStyle(e, 'line-height', this.css(r.cy, r));
  }

  /**
   * @param {ChildWindow} r
   * @param {Paint} p
   * @param {Uint8Array} heap
   */
  paint(r, p, heap) {
    if (!(r instanceof Canvas)) return;
    const c = r.canvas,
      ctx = r.ctx;
    if (c.width !== p.surfaceCx || c.height !== p.surfaceCy) {
      c.width = p.surfaceCx;
      c.height = p.surfaceCy;
    }
    if (p.ptr && p.cx > 0 && p.cy > 0 && ctx) {
      const bytes = new Uint8ClampedArray(heap.buffer, p.ptr, p.cx * p.cy * 4);
      ctx.putImageData(new ImageData(bytes, p.cx, p.cy), p.x, p.y);
    }
  }

  /** @param {number} hwnd */
  focus(hwnd) {
    const r = this.get(hwnd);
    if (!r) return;
    const top = this.topOf(r);
    if (top && !top.el.hidden) this.raise(top);
    if (!r.el.hidden) r.el.focus({ preventScroll: true });
  }

  /**
   * The page's focus on a top-level window itself, which the core does not
   * hear of: its keys go to that window.
   *
   * @param {TopWindow|null|undefined} r
   */
  focusTop(r) {
    if (r && !r.el.hidden) r.el.focus({ preventScroll: true });
  }

  /** The topmost top-level window shown, or null. */
  topmost() {
    let best = null;
    for (const w of this.shownTops()) {
      if (!best || Number(w.el.style.zIndex) > Number(best.el.style.zIndex)) best = w;
    }
    return best;
  }

  // The window holding the keyboard went: it passes to the topmost one
  // left, and does not fall out of the desktop.
  keepKeyboard() {
    this.focusTop(this.modal && !this.modal.el.hidden ? this.modal : this.topmost());
  }

  // The program waits for the user: the windows it opened are open.
  waited() {
    for (const w of this.all.values()) if (w instanceof TopWindow) w.opening = false;
  }

  /**
   * @param {number} hwnd
   * @param {boolean} on
   * @param {boolean} alert
   */
  setModal(hwnd, on, alert) {
    const r = this.get(hwnd);
    this.modal = on && r instanceof TopWindow ? r : null;
    for (const w of this.all.values()) {
      if (!(w instanceof TopWindow)) continue;
      setAttr(w.el, 'inert', on && w.hwnd !== hwnd ? '' : null);
    }
    if (r instanceof TopWindow) {
      setAttr(r.el, 'aria-modal', on ? 'true' : null);
      r.alert = on && alert;
      if (r.kind !== 'frame') setAttr(r.el, 'role', r.alert ? 'alertdialog' : 'dialog');
      this.describeAlert(r);
    }
    if (on) this.desktop.menus.close();
  }

  /**
   * An alert is described by its lines of text, but for the one that names
   * it, so that a reader speaks the message as the alert opens.
   *
   * @param {TopWindow} r
   */
  describeAlert(r) {
    if (!r.alert) {
      setAttr(r.el, 'aria-describedby', null);
      return;
    }
    const name = r.el.getAttribute('aria-label');
    const lines = [];
    for (const t of this.all.values()) {
      if (!(t instanceof ChildWindow) || t.parent !== r.hwnd || t.kind !== 'text') continue;
      const words = (t.el.textContent || '').trim();
      if (t.el.hidden || words === '' || words === name) continue;
      t.el.id = 'vib-text-' + t.hwnd;
      lines.push(t.el.id);
    }
    setAttr(r.el, 'aria-describedby', lines.join(' '));
  }

  /**
   * A window's name, description and value in words; `range`: the number a
   * bar stands for, or null; `announcement`: the words the core tells the
   * reader now, unasked.
   *
   * @param {SpokenTexts} t
   */
  names(t) {
    const r = this.get(t.hwnd);
    if (!r) return;
    const e = r.el;
    if (t.name) setAttr(e, 'aria-label', t.name);
    else if (!(r instanceof TopWindow)) setAttr(e, 'aria-label', null);
    if (r instanceof TopWindow) {
      setAttr(e, 'aria-description', t.description || null);
      this.describeAlert(r);
      return;
    }
    r.speak(t.description, t.value, t.live, t.range);
    if (t.announcement) this.announce(this.topOf(r), r, t.announcement);
  }

  /**
   * One announcement in the window's live region. Those of one hand-over are
   * heard one after the other; the next hand-over's take their place, and a
   * quiet announcer empties, so that a reader going through the window later
   * does not come upon old news.
   *
   * @param {TopWindow|undefined} top
   * @param {ChildWindow} r
   * @param {string} words
   */
  announce(top, r, words) {
    if (!top || top.el.hidden || top.opening || top.el.hasAttribute('inert') || r.el.hidden) return;
    const a = top.announcer;
    if (!top.gathering) {
      a.replaceChildren();
      top.gathering = true;
      queueMicrotask(() => {
        top.gathering = false;
      });
    }
    element('div', null, a).textContent = words;
    clearTimeout(top.emptying);
    top.emptying = setTimeout(() => a.replaceChildren(), ANNOUNCEMENT_KEPT_MS);
  }

  clear() {
    if (this.asking) this.asking.ask.remove();
    this.asking = null;
    for (const w of this.all.values()) w.el.remove();
    this.all.clear();
    this.active = null;
    this.modal = null;
  }
}
