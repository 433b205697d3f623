// SPDX-License-Identifier: MIT
// The window system set up in the page the program runs in, and taken down
// when the program ends: the parts above, joined, and the listeners they
// need on the page.

VibPage.fontOf = (px) => px + 'px "DejaVu Sans", "Liberation Sans", Arial, sans-serif';
VibPage.FONT_PX = 13;
VibPage.FONT = VibPage.fontOf(VibPage.FONT_PX);
// On a touch screen a dialog's rows stand at least this far apart (CSS
// pixels), so that every bar and button is a finger's width tall.
VibPage.TOUCH_ROW = 24;

VibPage.Desktop = class {
  // `root`: the element the windows go in; `background`: the dialogs'
  // colour, 0xRRGGBB; `programKeys`: see VibPage.Keys.
  constructor(root, background, programKeys) {
    this.root = root;
    this.dpr = window.devicePixelRatio || 1;
    root.style.setProperty('--vib-dialog', VibPage.cssColor(background));
    root.style.setProperty('--vib-font', VibPage.FONT);
    this.queue = new VibPage.Queue(root);
    this.windows = new VibPage.Windows(this);
    this.queue.onWait = () => this.windows.waited();
    this.fitting = new VibPage.Fitting(this);
    this.controls = new VibPage.Controls(this);
    this.menus = new VibPage.Menus(this);
    this.keys = new VibPage.Keys(this, programKeys);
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
    ctx.font = VibPage.FONT;
    const sample = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    const m = ctx.measureText(sample);
    const ascent = m.fontBoundingBoxAscent || 12, descent = m.fontBoundingBoxDescent || 4;
    let cy = Math.ceil((ascent + descent) * this.dpr);
    // A dialog row is one unit of line height; a touch screen gets rows a
    // finger apart.
    if (this.coarse.matches) cy = Math.max(cy, Math.ceil(VibPage.TOUCH_ROW * this.dpr));
    return { cx: Math.round(m.width / sample.length * this.dpr), cy };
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
};

// The desktop of this run, which the driver's calls reach
// (library_vibrelo.js), and the input the driver took last, whose fields it
// reads one by one.
VibPage.desktop = null;
VibPage.taken = undefined;
