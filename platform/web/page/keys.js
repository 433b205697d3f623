// SPDX-License-Identifier: MIT
// The keyboard: keys go to the menu while one is open, Alt with a letter to
// the menu bar, and the rest to the program, in the browser's own names (the
// core makes its keys of them).

export class Keys {
  /**
   * @param {import('./page.js').Desktop} desktop
   * @param {string[]} programKeys the names of the keys the program takes as
   *   keys of its own
   */
  constructor(desktop, programKeys) {
    this.desktop = desktop;
    this.programKeys = new Set(programKeys);
  }

  // The keys go to the window that holds the focus; with the focus nowhere
  // (on the page itself), to the active window, else the topmost one shown.
  /**
   * @param {KeyboardEvent} e
   * @returns {import('./windows.js').TopWindow|null|undefined}
   */
  topFor(e) {
    const windows = this.desktop.windows;
    if (windows.modal) return windows.modal;
    const r = windows.topHolding(e.target);
    if (r && !r.el.hidden) return r;
    const active = windows.active;
    if (active && !active.el.hidden && windows.get(active.hwnd) === active) return active;
    return windows.topmost();
  }

  /**
   * @param {KeyboardEvent} e
   * @param {boolean} up
   */
  on(e, up) {
    const windows = this.desktop.windows,
      menus = this.desktop.menus,
      queue = this.desktop.queue;
    // The page's own question (Windows.askClose) answers its keys itself.
    if (!windows.all.size || (e.target instanceof Element && e.target.closest('.vib-ask'))) return;
    // From the first key on, the focused control shows its focus, until the
    // pointer is used again.
    if (!up) this.desktop.root.classList.add('vib-keyboard');
    const top = this.topFor(e);
    if (!up && menus.key(e)) {
      e.preventDefault();
      return;
    }
    if (!up && !windows.modal && menus.barKey(top, e)) {
      e.preventDefault();
      return;
    }
    // WebKitGTK names Shift+Tab "Unidentified" (GTK's ISO_Left_Tab); its
    // code still says which key it is.
    const key = e.key === 'Unidentified' && this.programKeys.has(e.code) ? e.code : e.key;
    const own = this.programKeys.has(key);
    if ((!own && key.length !== 1) || !top) return;
    // The program's keys are not the browser's: F5 does not reload, Tab does
    // not leave the window, Space does not press a button behind the core's
    // back. Shortcuts with Ctrl or Meta stay the browser's.
    if (own || e.altKey || !(e.ctrlKey || e.metaKey)) e.preventDefault();
    // The core makes of the name what the program hears; a key of one
    // character (a surrogate pair is two units) types it.
    queue.push({
      kind: 'key',
      window: top.hwnd,
      key,
      text: Array.from(key).length === 1 ? key : '',
      keypad: e.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD,
      shift: e.shiftKey,
      ctrl: e.ctrlKey,
      alt: e.altKey,
      up,
    });
  }
}
