// SPDX-License-Identifier: MIT
// The page's own words from its first moment, before the program (which
// carries its catalogue) has loaded: the language chosen as the program
// chooses it, the page's lang and dir, its notice, key hint and names in
// that language, and the texts start.js says (self.vibreloTexts). The build
// puts every language's texts in (page_texts.mjs).
(() => {
  'use strict';
  const TABLE = { en: {} }; // every language's texts, put in by the build

  // "de_AT.UTF-8@euro": "de_AT@euro", "de_AT", "de@euro", "de".
  const candidates = (locale) => {
    let modifier = '';
    const at = locale.indexOf('@');
    if (at >= 0) {
      modifier = locale.slice(at);
      locale = locale.slice(0, at);
    }
    const dot = locale.indexOf('.');
    if (dot >= 0) locale = locale.slice(0, dot);
    const underscore = locale.indexOf('_');
    const out = [];
    for (const s of [locale, underscore >= 0 ? locale.slice(0, underscore) : locale]) {
      if (s === '') continue;
      if (modifier) out.push(s + modifier);
      out.push(s);
    }
    return out.filter((c, i) => i === 0 || c !== out[i - 1]);
  };
  // Letters changed in ASCII alone, as the C library's are.
  const upper = (s) => s.replace(/[a-z]/g, (c) => c.toUpperCase());
  const lower = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
  const isEnglish = (tag) => tag.slice(0, 2) === 'en' && (tag.length === 2 || tag[2] === '_' || tag[2] === '.');

  // The first of `preferred` (a browser's tags, "pt-BR", "zh-Hans-CN") that
  // `available` ("de", "pt_BR") has; "" for English, which an English tag
  // also asks for. The program's rule for the same list, step by step.
  const choose = (preferred, available) => {
    for (const wanted of preferred) {
      let tag = wanted.replace(/-/g, '_');
      const script = tag.indexOf('_Hans');
      if (script >= 0) tag = tag.slice(0, script) + (tag.length > script + 5 ? tag.slice(script + 5) : '_CN');
      else if (tag === 'zh') tag = 'zh_CN';
      if (tag.length > 3 && tag[2] === '_') tag = tag.slice(0, 3) + upper(tag.slice(3, 5)) + tag.slice(5);
      tag = lower(tag.slice(0, 2)) + tag.slice(2);
      for (const c of candidates(tag)) if (available.includes(c)) return c;
      if (isEnglish(tag)) return '';
    }
    return '';
  };

  // The address's ?locale= before the browser's languages.
  const asked = new URLSearchParams(location.search).get('locale');
  const browser = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  const preferred = (asked ? [asked] : []).concat(Array.from(browser)).filter((l) => l && !l.includes(','));
  const language = choose(preferred, Object.keys(TABLE)) || 'en';
  const texts = TABLE[language];

  // A text with "%1" .. "%9" standing for `values`, in the language's order.
  const text = (key, ...values) =>
    (texts[key] || TABLE.en[key] || '').replace(/%([1-9])/g, (_m, n) =>
      Number(n) <= values.length ? values[Number(n) - 1] : '',
    );

  const tag = language.replace(/_/g, '-');
  document.documentElement.lang = tag;
  // Written from right to left by its script: the program's own list
  // (RightToLeft in the core's catalogue), which sets dir again once loaded.
  const RIGHT_TO_LEFT = ['ar', 'arc', 'ckb', 'dv', 'fa', 'he', 'ks', 'nqo', 'ps', 'sd', 'syr', 'ug', 'ur', 'yi'];
  document.documentElement.dir = RIGHT_TO_LEFT.includes(tag.split('-')[0]) ? 'rtl' : 'ltr';

  const put = (selector, key) => {
    const e = document.querySelector(selector);
    if (e && texts[key]) e.textContent = text(key);
  };
  put('#notice-text', 'no-start');
  put('#restart', 'restart');
  put('#update p', 'update');
  put('#update-now', 'update-now');
  const desktop = document.getElementById('desktop');
  if (desktop && texts.desktop) desktop.setAttribute('aria-label', texts.desktop);

  // The key hint, its keys each a <kbd>: the menu bar's own letters.
  const hint = document.querySelector('#keys p');
  if (hint && texts.keys) {
    const keys = ['Alt+' + texts['parms-key'], 'Alt+' + texts['animate-key'], 'F5', 'F6'];
    hint.textContent = '';
    texts.keys.split(/(%[1-9])/).forEach((part) => {
      const n = /^%([1-9])$/.exec(part);
      if (!n) {
        if (part) hint.appendChild(document.createTextNode(part));
        return;
      }
      const kbd = document.createElement('kbd');
      kbd.textContent = keys[Number(n[1]) - 1] || '';
      hint.appendChild(kbd);
    });
  }

  self.vibreloTexts = { language, text };
})();
