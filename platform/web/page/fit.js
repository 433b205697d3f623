// SPDX-License-Identifier: MIT
// The top-level windows fitted to the page: a frame too large for it fills
// it, a dialog too wide is narrowed, and each is moved in to show whole,
// clear of the menu bar it would cover and, on a touch screen, of the title
// bars; all fitted anew on a turn, a new page size or a new
// devicePixelRatio.

import { ChildWindow } from './controls.js';
import { FONT_PX, fontOf } from './dom.js';
import { TopWindow } from './windows.js';

export class Fitting {
  /** @param {import('./page.js').Desktop} desktop */
  constructor(desktop) {
    this.desktop = desktop;
  }

  // Maximised, the frame fills the page and its client takes the rest; once
  // more, it gets its size and place back. The sizes go through the core.
  maximise(r, button) {
    const e = r.el;
    if (r.restore) {
      // Its size and place back, as far as the page holds them: its title
      // bar and buttons stay on the page.
      const back = r.restore,
        root = this.desktop.root,
        dpr = r.dpr;
      const extraW = e.offsetWidth - r.body.offsetWidth,
        extraH = e.offsetHeight - r.body.offsetHeight;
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
    const e = r.el,
      root = this.desktop.root,
      dpr = r.dpr;
    const extraW = e.offsetWidth - r.body.offsetWidth,
      extraH = e.offsetHeight - r.body.offsetHeight;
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
    const e = r.el,
      root = this.desktop.root,
      windows = this.desktop.windows;
    if (e.hidden) return;
    if (r.restore) {
      this.fill(r);
      return;
    }
    const pageW = root.clientWidth,
      pageH = root.clientHeight;
    if (r.kind === 'frame') {
      if ((e.offsetWidth > pageW || e.offsetHeight > pageH) && r.maxButton) {
        this.maximise(r, r.maxButton);
        return;
      }
    } else {
      const wide = r.cx / r.dpr,
        chrome = e.offsetWidth - r.body.offsetWidth;
      // Past a tenth its text could not be read: so narrow a page cuts it off.
      const narrow = wide > 0 ? Math.min(1, Math.max((pageW - chrome) / wide, 0.1)) : 1;
      if (narrow !== r.narrow) {
        r.narrow = narrow;
        if (narrow < 1) e.style.setProperty('--vib-font', fontOf(FONT_PX * narrow));
        else e.style.removeProperty('--vib-font');
        r.body.style.width = windows.css(r.cx * narrow, r);
        for (const w of windows.all.values()) if (w instanceof ChildWindow && windows.topOf(w) === r) windows.layout(w);
      }
    }
    const left = parseFloat(e.style.left) || 0,
      top = parseFloat(e.style.top) || 0;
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
    const owner = this.desktop.windows.get(r.owner);
    if (r.kind === 'frame' || !owner || !owner.menubar || owner.el.hidden) return 0;
    const bar = owner.menubar,
      o = owner.el,
      at = o.offsetLeft + o.clientLeft + bar.offsetLeft;
    if (left >= at + bar.offsetWidth || left + r.el.offsetWidth <= at) return 0;
    const top = o.offsetTop + o.clientTop + bar.offsetTop;
    return top + r.el.offsetHeight > 0 ? top + bar.offsetHeight : 0;
  }

  // On a touch screen a dialog opens below the title bars it would cover, so
  // that a tap reaches every window shown before it.
  clearTitles(r, x, y) {
    const w = r.el.offsetWidth,
      h = r.el.offsetHeight;
    for (let moved = true, n = 0; moved && n < 16; n++) {
      moved = false;
      for (const o of this.desktop.windows.shownTops()) {
        if (o === r || o.kind === 'frame' || !o.titleBar) continue;
        const bar = o.titleBar,
          oy = o.el.offsetTop + o.el.clientTop,
          ox = o.el.offsetLeft;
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
    for (const r of this.desktop.windows.shownTops()) this.fit(r);
  }

  // A new devicePixelRatio (zoom, another monitor): frames keep their size
  // on the page and ask the core for a client of the new device pixels, so
  // the plot is drawn afresh at the new scale. The core lays the dialogs out
  // anew for the font's new device pixels (the 'scale' input the desktop
  // reports), and their pictures are drawn afresh in them.
  rescale(dpr) {
    for (const r of this.desktop.windows.all.values()) {
      if (!(r instanceof TopWindow) || r.dpr === dpr) continue;
      const old = r.dpr;
      r.dpr = dpr;
      if (r.kind !== 'frame') continue;
      if (r.restore) {
        r.restore.cx = Math.round((r.restore.cx * dpr) / old);
        r.restore.cy = Math.round((r.restore.cy * dpr) / old);
      }
      if (!r.shownOnce) continue;
      if (r.restore) {
        this.fill(r);
        continue;
      }
      const cx = Math.round((r.cx * dpr) / old),
        cy = Math.round((r.cy * dpr) / old);
      this.desktop.queue.push({ kind: 'resize', window: r.hwnd, cx, cy });
    }
  }
}
