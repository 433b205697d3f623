// SPDX-License-Identifier: MIT
// The frame's menu bar and its drop-downs, which the pointer and the keys
// open; a command chosen goes to the program as an input.

import { element, showMnemonic } from './dom.js';

/**
 * An item of a menu bar or of a drop-down.
 */
export class MenuItem {
  /**
   * @param {import('./windows.js').TopWindow} frame
   * @param {number} id
   * @param {HTMLElement} el
   * @param {string} mnemonic the letter that chooses it, in lower case ('': none)
   * @param {boolean} sub whether it opens a drop-down
   */
  constructor(frame, id, el, mnemonic, sub) {
    this.frame = frame;
    this.id = id;
    this.el = el;
    this.mnemonic = mnemonic;
    this.sub = sub;
    this.disabled = false;
    /** @type {MenuItem[]} a drop-down's items */
    this.items = [];
    /** @type {?HTMLElement} the drop-down */
    this.drop = null;
    this.hot = -1; // the drop-down's highlighted item
  }
}

export class Menus {
  /** @param {import('./page.js').Desktop} desktop */
  constructor(desktop) {
    this.desktop = desktop;
    /** @type {?MenuItem} the menu bar item whose drop-down is open */
    this.open = null;
    // An open drop-down lies over the page, not in it: it follows its item
    // when the page scrolls or changes size.
    const follow = () => {
      if (this.open) this.place(this.open);
    };
    desktop.root.addEventListener('scroll', follow, { passive: true });
    window.addEventListener('resize', follow);
  }

  /** @param {import('./windows.js').TopWindow} frame */
  addBar(frame) {
    frame.menubar = element('div', 'vib-menubar', frame.el);
    frame.menubar.setAttribute('role', 'menubar');
    frame.menus = [];
  }

  /**
   * The frame's menu, row by row.
   *
   * @param {import('./windows.js').TopWindow} frame
   * @param {import('./windows.js').MenuRow[]} rows
   */
  build(frame, rows) {
    for (const row of rows) this.add(frame, row);
  }

  /**
   * An item at level 0 sits in the bar; one at level 1 in the drop-down of
   * the bar's last item. Its name is what a screen reader calls it.
   *
   * @param {import('./windows.js').TopWindow} f
   * @param {import('./windows.js').MenuRow} row
   */
  add(f, row) {
    if (!f.menubar) return;
    const parent = row.level === 0 ? null : f.menus[f.menus.length - 1];
    if (row.separator) {
      if (parent && parent.drop) element('div', 'vib-separator', parent.drop).setAttribute('role', 'separator');
      return;
    }
    const item = element('div', 'vib-menuitem', parent ? parent.drop : f.menubar);
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    const face = element('span', 'vib-menutext', item);
    const m = new MenuItem(f, row.id, item, showMnemonic(face, row.text, row.mnemonic), row.submenu);
    m.disabled = row.disabled;
    item.setAttribute('aria-label', row.name);
    if (row.key) {
      item.append(' ');
      element('span', 'vib-menukey', item).textContent = row.key;
    }
    if (row.disabled) item.setAttribute('aria-disabled', 'true');
    if (m.sub) {
      const frameHwnd = f.hwnd;
      // The drop-down lies beside its item, not in it, so that the item's
      // words are its own and not those of every row below it.
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
      m.drop = element('div', 'vib-dropdown', f.el);
      m.drop.id = 'vib-menu-' + frameHwnd + '-' + row.id;
      m.drop.setAttribute('role', 'menu');
      m.drop.setAttribute('aria-label', row.name);
      m.drop.hidden = true;
      // Open, it lies above every window, the dialogs its frame owns too.
      if (m.drop.showPopover) m.drop.setAttribute('popover', 'manual');
      item.setAttribute('aria-controls', m.drop.id);
    }
    (parent ? parent.items : f.menus).push(m);
    item.addEventListener('click', (e) => {
      e.stopPropagation();
      if (m.sub) {
        if (this.open === m) this.close();
        else this.openDropdown(m);
      } else if (!m.disabled) {
        this.choose(m);
      }
    });
    item.addEventListener('pointerenter', () => {
      if (parent && this.open === parent) this.highlight(parent, parent.items.indexOf(m));
    });
  }

  choose(m) {
    this.close();
    this.desktop.queue.push({
      kind: 'menu',
      window: m.frame.hwnd,
      command: m.id,
    });
  }

  openDropdown(m) {
    this.close();
    this.open = m;
    m.drop.hidden = false;
    if (m.drop.showPopover) m.drop.showPopover();
    this.place(m);
    m.el.setAttribute('aria-expanded', 'true');
    m.el.classList.add('vib-open');
    this.highlight(m, -1);
  }

  // Under its item, wherever the bar has put the item: in the frame's terms,
  // or the viewport's where the drop-down is a popover. It starts where its
  // item starts: at the item's left edge, or its right edge where the
  // menu reads from right to left (the bar then runs from the right too).
  place(m) {
    const bar = m.frame.menubar;
    const rtl = getComputedStyle(bar).direction === 'rtl';
    if (m.drop.showPopover && m.drop.matches(':popover-open')) {
      const item = m.el.getBoundingClientRect();
      m.drop.style.left = (rtl ? item.right - m.drop.offsetWidth : item.left) + 'px';
      m.drop.style.top = bar.getBoundingClientRect().bottom + 'px';
    } else {
      const left = m.el.offsetLeft;
      m.drop.style.left = (rtl ? left + m.el.offsetWidth - m.drop.offsetWidth : left) + 'px';
      m.drop.style.top = bar.offsetTop + bar.offsetHeight + 'px';
    }
  }

  close() {
    const m = this.open;
    if (!m) return;
    this.open = null;
    if (m.drop.hidePopover && m.drop.matches(':popover-open')) m.drop.hidePopover();
    m.drop.hidden = true;
    m.el.setAttribute('aria-expanded', 'false');
    m.el.classList.remove('vib-open');
  }

  // A frame that goes takes its open drop-down with it.
  forgetFrame(r) {
    if (this.open && this.open.frame === r) this.close();
  }

  // A pointer down anywhere else closes the open drop-down.
  pointerDown(target) {
    if (this.open && !this.open.el.contains(target) && !this.open.drop.contains(target)) this.close();
  }

  highlight(m, index) {
    m.hot = index;
    m.items.forEach((it, i) => it.el.classList.toggle('vib-hot', i === index));
    if (index >= 0) m.items[index].el.focus({ preventScroll: true });
  }

  // Keys while a drop-down is open: they are the menu's, not the program's.
  // True when the key was one.
  key(e) {
    const m = this.open;
    if (!m) return false;
    const n = m.items.length;
    const step = (d) => {
      let i = m.hot;
      for (let k = 0; k < n; k++) {
        i = (i + d + n) % n;
        if (!m.items[i].disabled) break;
      }
      this.highlight(m, i);
    };
    if (e.key === 'ArrowDown') step(1);
    else if (e.key === 'ArrowUp') step(-1);
    else if (e.key === 'Escape') {
      const f = m.frame;
      this.close();
      if (!f.el.hidden) f.el.focus({ preventScroll: true });
    } else if (e.key === 'Enter' || e.key === ' ') {
      if (m.hot >= 0) this.choose(m.items[m.hot]);
    } else if (e.key.length === 1) {
      const letter = e.key.toLowerCase();
      const hit = m.items.find((it) => it.mnemonic === letter);
      if (hit) this.choose(hit);
    } else {
      return false;
    }
    return true;
  }

  // Alt with a letter of the menu bar: opens that menu or runs that command.
  barKey(top, e) {
    if (!top || !top.menus || !e.altKey || e.ctrlKey || e.key.length !== 1) return false;
    const letter = e.key.toLowerCase();
    const m = top.menus.find((it) => it.mnemonic === letter);
    if (!m) return false;
    if (m.sub) {
      this.openDropdown(m);
      this.highlight(m, 0);
    } else {
      this.choose(m);
    }
    return true;
  }
}
