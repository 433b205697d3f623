// SPDX-License-Identifier: MIT
// The window system in the page the program runs in, set up when the
// program starts and taken down when it ends: the parts joined, and the
// listeners they need on the page. The program reaches it through one
// object alone, the page (createPage), whose calls library_vibrelo.js makes.

import { FONT, FONT_PX, cssColor, element, lineHeightOf } from './dom.js';
import { Keys } from './keys.js';
import { WindowManager } from './manager.js';
import { Menus } from './menu.js';
import { Queue } from './queue.js';
import { Windows } from './windows.js';

/**
 * The changes of one wait, as the driver hands them over.
 *
 * @typedef {{modalEnded: number[], destroyed: number[], windows: import('./windows.js').WindowChange[], focus?: number,
 *   activate?: number, modal: {dialog: number, modal: boolean, alert: boolean}[],
 *   texts: import('./windows.js').SpokenTexts[]}} Batch
 */

// DejaVu Sans's average advance over a-z and A-Z, in ems (417.53 px for
// the 52 letters at 13 px).
const AVERAGE_WIDTH_EM = 0.61765;

export class Desktop {
  /**
   * @param {HTMLElement} root the element the windows go in
   * @param {number} background the dialogs' colour, 0xRRGGBB
   * @param {string[]} programKeys see Keys
   * @param {Object<string, string>} texts the page's words in the program's language, by name
   */
  constructor(root, background, programKeys, texts) {
    this.root = root;
    this.texts = texts;
    this.dpr = window.devicePixelRatio || 1;
    root.style.setProperty('--vib-dialog', cssColor(background));
    root.style.setProperty('--vib-font', FONT);
    this.queue = new Queue(root);
    this.windows = new Windows(this);
    this.queue.onWait = () => this.windows.waited();
    this.manager = new WindowManager(this);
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
    // A turn, a new window size or zoom: the windows are kept on the page,
    // and the core lays the dialogs out anew for the screen it now has.
    this.listen('resize', () => {
      this.menus.close();
      this.screenChanged();
      this.manager.refit();
    });
    this.coarse = window.matchMedia('(pointer: coarse)');
    this.media(this.coarse, () => {
      this.screenChanged();
      this.manager.refit();
    });
    /** @type {?{cx: number, cy: number, scale: number, coarse: boolean, chrome: number}} */
    this.reported = null;
    /** @type {number|undefined} a dialog border's width, CSS pixels */
    this.chromeCss = undefined;
    /** @type {{frame: number, dialog: number}} what title, menu and border add to heights, CSS pixels */
    this.chromeHeights = { frame: 0, dialog: 0 };
    this.watchScale();
  }

  /**
   * A word of the page's own ("close"), as the program handed it over.
   *
   * @param {string} key
   */
  text(key) {
    return this.texts[key] || key;
  }

  // The core hears of a screen other than the one it was last told of.
  screenChanged() {
    const was = this.reported;
    if (!was) return;
    const now = this.measureScreen();
    if (now.cx === was.cx && now.cy === was.cy && now.scale === was.scale && now.coarse === was.coarse) return;
    this.reported = null;
    this.queue.push({ kind: 'scale', window: 0 });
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
        this.manager.rescale(dpr);
        this.screenChanged();
        this.manager.refit();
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
  // pixels, from its size by DejaVu Sans's own proportions rather than
  // measured: each engine measures a font's box its own way (Gecko's is two
  // pixels taller at 13 px), and a dialog must be the same size in all.
  fontMetrics() {
    return {
      cx: Math.round(FONT_PX * AVERAGE_WIDTH_EM * this.dpr),
      cy: Math.ceil(lineHeightOf(FONT_PX) * this.dpr),
    };
  }

  // The screen as the core lays dialogs out for it: the page's size and
  // scale, whether its pointer is a finger, and what a dialog's border adds
  // to its width, all in device pixels.
  screen() {
    this.reported = this.measureScreen();
    return this.reported;
  }

  measureScreen() {
    const dpr = this.dpr,
      root = this.root;
    if (this.chromeCss === undefined) {
      const probe = element('div', 'vib-window vib-dialog', root);
      probe.style.visibility = 'hidden';
      const body = element('div', 'vib-body', probe);
      this.chromeCss = probe.offsetWidth - body.offsetWidth;
      probe.remove();
      this.chromeHeights = this.manager.chromeHeights();
    }
    return {
      cx: Math.round(root.clientWidth * dpr),
      cy: Math.round(root.clientHeight * dpr),
      scale: dpr,
      coarse: this.coarse.matches,
      chrome: Math.ceil(this.chromeCss * dpr),
      frameChromeCy: Math.ceil(this.chromeHeights.frame * dpr),
      dialogChromeCy: Math.ceil(this.chromeHeights.dialog * dpr),
    };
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
   * @param {Object<string, string>} texts see Desktop
   */
  init(root, background, programKeys, texts) {
    const names = programKeys.split('\n').filter((n) => n !== '');
    this.desktop = new Desktop(root, background, names, texts);
  }

  fontMetrics() {
    return this.live().fontMetrics();
  }

  screen() {
    return this.live().screen();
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
