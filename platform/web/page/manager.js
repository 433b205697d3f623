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
      button.setAttribute('aria-label', this.desktop.text('maximise'));
      return;
    }
    r.restore = { left: e.style.left, top: e.style.top, cx: r.cx, cy: r.cy };
    e.classList.add('vib-maximised');
    this.fill(r);
    button.setAttribute('aria-label', this.desktop.text('restore'));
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
    // A frame the core sized to share the screen is never maximised: the
    // core gives it a size that fits the page.
    if (r.kind === 'frame' && !r.arranged && (e.offsetWidth > pageW || e.offsetHeight > pageH) && r.maxButton) {
      this.maximise(r, r.maxButton);
      return;
    }
    const left = parseFloat(e.style.left) || 0,
      top = parseFloat(e.style.top) || 0;
    const x = Math.max(Math.min(left, pageW - e.offsetWidth), 0);
    // Where the core shares the screen, a window it put below the page's
    // edge stays there, clear of the others, and the page scrolls to it.
    const lowest = r.arranged ? top : pageH - e.offsetHeight;
    let y = Math.max(Math.min(top, lowest), this.belowMenu(r, x), 0);
    if (first && !r.arranged && r.kind !== 'frame' && this.desktop.coarse.matches) y = this.clearTitles(r, x, y);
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

  // The core moved window `r` so that the windows share the screen: it goes
  // where the core put it, out of a maximised state, and the page then only
  // keeps it on the page.
  arranged(r) {
    r.arranged = true;
    r.placed = false;
    r.el.classList.add('vib-arranged');
    if (!r.restore) return;
    r.restore = null;
    r.el.classList.remove('vib-maximised');
    if (r.maxButton) r.maxButton.setAttribute('aria-label', this.desktop.text('maximise'));
  }

  // What a main window's title, menu bar and border and a dialog's title
  // and border add to their heights, in CSS pixels, measured on windows
  // made for the purpose and never shown.
  chromeHeights() {
    const root = this.desktop.root,
      heights = [];
    for (const withMenu of [true, false]) {
      const probe = document.createElement('div');
      probe.className = withMenu ? 'vib-window vib-frame' : 'vib-window vib-dialog';
      probe.style.visibility = 'hidden';
      const bar = document.createElement('div');
      bar.className = 'vib-titlebar';
      bar.appendChild(document.createElement('span')).className = 'vib-title';
      bar.appendChild(document.createElement('button')).textContent = '\u00d7';
      probe.appendChild(bar);
      if (withMenu) {
        const menu = probe.appendChild(document.createElement('div'));
        menu.className = 'vib-menubar';
        const item = menu.appendChild(document.createElement('div'));
        item.className = 'vib-menuitem';
        item.textContent = 'File';
      }
      const body = probe.appendChild(document.createElement('div'));
      body.className = 'vib-body';
      root.appendChild(probe);
      heights.push(probe.offsetHeight - body.offsetHeight);
      probe.remove();
    }
    return { frame: heights[0], dialog: heights[1] };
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
