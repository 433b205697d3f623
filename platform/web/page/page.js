// SPDX-License-Identifier: MIT
// The window system in the page the program runs in, set up when the
// program starts and taken down when it ends: the parts joined, and the
// listeners they need on the page. The program reaches it through one
// object alone, the page (createPage), whose calls library_vibrelo.js makes.

import { FONT, TOUCH_ROW, cssColor } from './dom.js';
import { Fitting } from './fit.js';
import { Keys } from './keys.js';
import { Menus } from './menu.js';
import { Queue } from './queue.js';
import { Windows } from './windows.js';

/**
 * The changes of one wait, as the driver hands them over.
 *
 * @typedef {{destroyed: number[], windows: import('./windows.js').WindowChange[], focus?: number,
 *   activate?: number, modal: {dialog: number, modal: boolean, alert: boolean}[],
 *   texts: import('./windows.js').SpokenTexts[]}} Batch
 */

export class Desktop {
  /**
   * @param {HTMLElement} root the element the windows go in
   * @param {number} background the dialogs' colour, 0xRRGGBB
   * @param {string[]} programKeys see Keys
   */
  constructor(root, background, programKeys) {
    this.root = root;
    this.dpr = window.devicePixelRatio || 1;
    root.style.setProperty('--vib-dialog', cssColor(background));
    root.style.setProperty('--vib-font', FONT);
    this.queue = new Queue(root);
    this.windows = new Windows(this);
    this.queue.onWait = () => this.windows.waited();
    this.fitting = new Fitting(this);
    this.menus = new Menus(this);
    this.keys = new Keys(this, programKeys);
    /** @type {{type?: string, query?: MediaQueryList, fn: function(*): void}[]} */
    this.listeners = [];
    this.listen('keydown', (e) => this.keys.on(e, false));
    this.listen('keyup', (e) => this.keys.on(e, true));
    this.listen('pointerdown', (e) => {
      root.classList.remove('vib-keyboard');
      this.menus.pointerDown(e.target);
    });
    // A turn, a new window size or zoom: the windows fit the page anew. A
    // new devicePixelRatio also redraws the plot and lays the dialogs out in
    // the new device pixels.
    this.listen('resize', () => {
      this.menus.close();
      this.fitting.refit();
    });
    this.coarse = window.matchMedia('(pointer: coarse)');
    this.media(this.coarse, () => this.fitting.refit());
    this.watchScale();
  }

  media(query, fn) {
    query.addEventListener('change', fn);
    this.listeners.push({ query, fn });
  }

  // A resolution query matches only the scale it names: when it stops
  // matching, the scale has changed, and the next one is watched.
  watchScale() {
    const query = window.matchMedia('(resolution: ' + this.dpr + 'dppx)');
    const fn = () => {
      query.removeEventListener('change', fn);
      this.listeners = this.listeners.filter((l) => l.fn !== fn);
      const dpr = window.devicePixelRatio || 1;
      if (dpr !== this.dpr) {
        this.dpr = dpr;
        this.fitting.rescale(dpr);
        this.queue.push({ kind: 'scale', window: 0 });
        this.fitting.refit();
      }
      this.watchScale();
    };
    this.media(query, fn);
  }

  listen(type, fn) {
    window.addEventListener(type, fn, true);
    this.listeners.push({ type, fn });
  }

  // The dialog font's average character width and line height, in device
  // pixels.
  fontMetrics() {
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.font = FONT;
    const sample = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    const m = ctx.measureText(sample);
    const ascent = m.fontBoundingBoxAscent || 12,
      descent = m.fontBoundingBoxDescent || 4;
    let cy = Math.ceil((ascent + descent) * this.dpr);
    // A dialog row is one unit of line height; a touch screen gets rows a
    // finger apart.
    if (this.coarse.matches) cy = Math.max(cy, Math.ceil(TOUCH_ROW * this.dpr));
    return { cx: Math.round((m.width / sample.length) * this.dpr), cy };
  }

  screenSize() {
    return { cx: Math.round(this.root.clientWidth * this.dpr), cy: Math.round(this.root.clientHeight * this.dpr) };
  }

  shutdown() {
    this.menus.close();
    for (const l of this.listeners) {
      if (l.query) l.query.removeEventListener('change', l.fn);
      else window.removeEventListener(l.type, l.fn, true);
    }
    this.listeners = [];
    this.windows.clear();
    this.queue.clear();
  }
}

/**
 * The page as the program sees it: the desktop of this run, made at the
 * program's start, and the input the driver took last, whose fields it reads
 * one by one.
 */
export class Page {
  constructor() {
    /** @type {?Desktop} */
    this.desktop = null;
    /** @type {import('./queue.js').Input|undefined} */
    this.taken = undefined;
  }

  /**
   * @param {HTMLElement} root
   * @param {number} background
   * @param {string} programKeys the names of the program's own keys, one a line
   */
  init(root, background, programKeys) {
    const names = programKeys.split('\n').filter((n) => n !== '');
    this.desktop = new Desktop(root, background, names);
  }

  fontMetrics() {
    return this.live().fontMetrics();
  }

  screenSize() {
    return this.live().screenSize();
  }

  now() {
    return performance.now();
  }

  /**
   * The changes of one wait: a JSON text; the pixels it points to are in
   * `heap`.
   *
   * @param {string} json
   * @param {Uint8Array} heap
   */
  apply(json, heap) {
    this.live().windows.apply(/** @type {Batch} */ (JSON.parse(json)), heap);
  }

  /**
   * The program waits for an input, or `timeout` ms (< 0: no limit).
   *
   * @param {number} timeout
   * @param {function(): void} wakeUp
   */
  sleep(timeout, wakeUp) {
    this.live().queue.sleep(timeout, wakeUp);
  }

  /** Takes the oldest input; false when there is none. */
  take() {
    this.taken = this.live().queue.take();
    return this.taken !== undefined;
  }

  /**
   * A field of the input taken last.
   *
   * @param {string} name
   */
  field(name) {
    return this.taken ? this.taken[name] : undefined;
  }

  shutdown() {
    if (this.desktop) this.desktop.shutdown();
  }

  live() {
    if (!this.desktop) throw new Error('the page has no desktop before the program starts');
    return this.desktop;
  }
}

export function createPage() {
  return new Page();
}
