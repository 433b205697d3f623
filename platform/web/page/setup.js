// SPDX-License-Identifier: MIT
// The window system set up in the page the program runs in, and taken down
// when the program ends: the parts above, joined, and the listeners they
// need on the page.

VibPage.FONT = '13px "DejaVu Sans", "Liberation Sans", Arial, sans-serif';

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
    return { cx: Math.round(m.width / sample.length * this.dpr), cy: Math.ceil((ascent + descent) * this.dpr) };
  }

  screenSize() {
    return { cx: Math.round(this.root.clientWidth * this.dpr), cy: Math.round(this.root.clientHeight * this.dpr) };
  }

  shutdown() {
    this.menus.close();
    for (const l of this.listeners) window.removeEventListener(l.type, l.fn, true);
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
