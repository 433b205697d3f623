// SPDX-License-Identifier: MIT
// The window manager's part of the page: top-level windows kept on it, a
// frame too large for it maximised, a dialog kept below the menu bar of the
// window that owns it and, on a touch screen, clear of the title bars it
// would cover; maximise and restore; a frame keeping its size on the page
// at a new devicePixelRatio. Where each window's items go is the core's.

import { TopWindow } from './windows.js';

export class WindowManager {
  /** @param {import('./page.js').Desktop} desktop */
  constructor(desktop) {
    this.desktop = desktop;
  }

  /**
   * What the window's title, menu and border add to its client, in CSS
   * pixels.
   *
   * @param {TopWindow} r
   */
  chrome(r) {
    return {
      cx: r.el.offsetWidth - r.body.offsetWidth,
      cy: r.el.offsetHeight - r.body.offsetHeight,
    };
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
        dpr = r.dpr,
        extra = this.chrome(r);
      const cx = Math.min(back.cx, Math.max(Math.floor((root.clientWidth - extra.cx) * dpr), 0));
      const cy = Math.min(back.cy, Math.max(Math.floor((root.clientHeight - extra.cy) * dpr), 0));
      const left = Math.min(parseFloat(back.left) || 0, root.clientWidth - extra.cx - cx / dpr);
      const top = Math.min(parseFloat(back.top) || 0, root.clientHeight - extra.cy - cy / dpr);
      r.restore = null;
      e.classList.remove('vib-maximised');
      e.style.left = Math.max(left, 0) + 'px';
      e.style.top = Math.max(top, 0) + 'px';
      this.desktop.windows.resize(r, cx, cy);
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
      dpr = r.dpr,
      extra = this.chrome(r);
    e.style.left = '0px';
    e.style.top = '0px';
    const cx = Math.max(Math.floor((root.clientWidth - extra.cx) * dpr), 0);
    const cy = Math.max(Math.floor((root.clientHeight - extra.cy) * dpr), 0);
    if (cx !== r.cx || cy !== r.cy) this.desktop.windows.resize(r, cx, cy);
  }

  // Keeps window `r` on the page: a frame too large for it is maximised,
  // and any window is moved in far enough to show whole. The page scrolls
  // down to what lies below its bottom edge, never sideways.
  fit(r, first) {
    const e = r.el,
      root = this.desktop.root;
    if (e.hidden) return;
    if (r.restore) {
      this.fill(r);
      return;
    }
    const pageW = root.clientWidth,
      pageH = root.clientHeight;
    if (r.kind === 'frame' && (e.offsetWidth > pageW || e.offsetHeight > pageH) && r.maxButton) {
      this.maximise(r, r.maxButton);
      return;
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
    if (r.kind === 'frame' || !(owner instanceof TopWindow) || !owner.menubar || owner.el.hidden) return 0;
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
    for (const r of this.desktop.windows.shownTops()) this.fit(r, false);
  }

  // A new devicePixelRatio (zoom, another monitor): frames keep their size
  // on the page and ask the core for a client of the new device pixels, so
  // the plot is drawn afresh at the new scale. The core lays the dialogs out
  // anew for the screen the page now reports.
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
      this.desktop.windows.resize(r, Math.round((r.cx * dpr) / old), Math.round((r.cy * dpr) / old));
    }
  }
}
