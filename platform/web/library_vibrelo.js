// SPDX-License-Identifier: MIT
// The driver's calls into the page: each hands its arguments to the one
// object the page's window system gives the program, Module.page
// (page/page.js). vib_apply hands over the changes of one wait; vib_wait
// alone suspends the program (Asyncify) until an input is queued or the time
// given has passed.
mergeInto(LibraryManager.library, {
  // The page's texts (vib_page_text) come before it.
  vib_init: function (background, programKeys) {
    Module.page.init(Module.root || document.body, background >>> 0, UTF8ToString(programKeys), Module.pageTexts || {});
  },
  vib_font_metrics: function (pCx, pCy) {
    const m = Module.page.fontMetrics();
    HEAP32[pCx >> 2] = m.cx;
    HEAP32[pCy >> 2] = m.cy;
  },
  // A text in the font the page's controls show (dom.js's, which the page
  // hands its windows as --vib-font), measured on canvases of their own so
  // that the answer comes at once; CSS pixels to device ones, each part of
  // one counted whole. The wider of two measures: the text as this engine
  // draws it, and a hundred times as large, where no engine rounds a
  // letter's advance to its pixel (WebKit does at 13 px), so that a dialog
  // is as wide in every engine and holds its texts in each. A canvas's font
  // takes no line height.
  vib_text_width: function (text, length) {
    const page = Module.page;
    if (!page.measures) {
      const root = Module.root || document.body;
      const font = getComputedStyle(root).getPropertyValue('--vib-font').trim();
      const parts = font.match(/^([0-9.]+)px(\/[^ ]+)? +(.*)$/);
      const context = (f) => {
        const c = document.createElement('canvas').getContext('2d');
        c.font = f;
        return c;
      };
      page.measures = parts
        ? [
            { context: context(parts[1] + 'px ' + parts[3]), scale: 1 },
            { context: context(Number(parts[1]) * 100 + 'px ' + parts[3]), scale: 100 },
          ]
        : [{ context: context(font), scale: 1 }];
    }
    const t = UTF8ToString(text, length);
    const css = Math.max(...page.measures.map((m) => m.context.measureText(t).width / m.scale));
    return Math.ceil(css * (window.devicePixelRatio || 1) - 1e-6);
  },
  // The screen's six whole figures go in `figures`; its scale is returned.
  vib_screen: function (figures) {
    const s = Module.page.screen();
    HEAP32[figures >> 2] = s.cx;
    HEAP32[(figures >> 2) + 1] = s.cy;
    HEAP32[(figures >> 2) + 2] = s.coarse ? 1 : 0;
    HEAP32[(figures >> 2) + 3] = s.chrome;
    HEAP32[(figures >> 2) + 4] = s.frameChromeCy;
    HEAP32[(figures >> 2) + 5] = s.dialogChromeCy;
    return s.scale;
  },
  // The languages the user asks for, most wanted first, separated by
  // commas: the address's ?locale= before the browser's own.
  vib_languages: function (to, size) {
    const asked = new URLSearchParams(location.search).get('locale');
    const browser = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    const list = (asked ? [asked] : []).concat(Array.from(browser)).filter((l) => l && !l.includes(','));
    stringToUTF8(list.join(','), to, size);
  },
  vib_set_language: function (tag, rightToLeft) {
    document.documentElement.lang = UTF8ToString(tag);
    document.documentElement.dir = rightToLeft ? 'rtl' : 'ltr';
  },
  // A text of the page's own in the program's language: kept for start.js
  // and the windows (Module.pageTexts), and put at once where the page
  // already shows it.
  vib_page_text: function (key, text) {
    const k = UTF8ToString(key);
    const t = UTF8ToString(text);
    Module.pageTexts = Module.pageTexts || {};
    Module.pageTexts[k] = t;
    const shown = { restart: '#restart', update: '#update p', 'update-now': '#update-now' }[k];
    const e = shown && document.querySelector(shown);
    if (e) e.textContent = t;
  },
  vib_now: function () {
    return Module.page.now();
  },
  // The pixels the batch points to stay in the heap: the page copies them
  // into its canvases before the call returns.
  vib_apply: function (json, length) {
    Module.page.apply(UTF8ToString(json, length), HEAPU8);
  },
  vib_wait: function (timeoutMs) {
    return Asyncify.handleSleep((wakeUp) => Module.page.sleep(timeoutMs, wakeUp));
  },
  // The input taken last stays for its fields to be read.
  vib_take_input: function () {
    return Module.page.take() ? 1 : 0;
  },
  vib_input_number: function (field) {
    const v = Module.page.field(UTF8ToString(field));
    const n = typeof v === 'boolean' ? (v ? 1 : 0) : Number(v);
    return isFinite(n) ? n : 0;
  },
  vib_input_text: function (field, to, size) {
    const v = Module.page.field(UTF8ToString(field));
    stringToUTF8(typeof v === 'string' ? v : '', to, size);
  },
  vib_shutdown: function () {
    Module.page.shutdown();
  },
  // The session profile lives in the tab's session storage, which outlives
  // a reload and goes with the tab; where the browser keeps none (storage
  // turned off or full), in the page alone, for this load. Entries are
  // ASCII: names of printable characters, bytes as hexadecimal digits, so a
  // length in characters is one in bytes too.
  vib_session_load: function (to, size) {
    const prefix = 'pm.session/';
    let text = '';
    const add = (key, value) => {
      if (
        typeof key === 'string' &&
        key.startsWith(prefix) &&
        /^[\x21-\x7e]+$/.test(key) &&
        typeof value === 'string' &&
        /^[0-9a-f]*$/.test(value)
      )
        text += key.slice(prefix.length) + '\t' + value + '\n';
    };
    try {
      const storage = window.sessionStorage;
      for (let i = 0; i < storage.length; i++) add(storage.key(i), storage.getItem(storage.key(i)));
    } catch {
      text = '';
    }
    if (Module.vibSession) Module.vibSession.forEach((value, key) => add(key, value));
    if (size > 0) stringToUTF8(text, to, size);
    return text.length;
  },
  vib_session_write: function (name, hex) {
    const key = 'pm.session/' + UTF8ToString(name);
    const value = hex ? UTF8ToString(hex) : null;
    if (Module.vibSession) {
      if (value === null) Module.vibSession.delete(key);
      else Module.vibSession.set(key, value);
      return;
    }
    try {
      if (value === null) window.sessionStorage.removeItem(key);
      else window.sessionStorage.setItem(key, value);
    } catch {
      // From here on this load keeps the profile itself.
      Module.vibSession = new Map();
      if (value !== null) Module.vibSession.set(key, value);
    }
  },
  vib_ended: function (code) {
    Module.page.shutdown();
    if (Module.onEnded) Module.onEnded(code);
  },
});
