// SPDX-License-Identifier: MIT
// The page's language: the address's ?locale= first, then the browser's
// languages, else English; the page's lang and dir say which, and the
// program's texts are in it (the build's two test languages stand for every
// language here).
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const s = require('./support');

const env = s.shared();

const cases = [
  // what, address, the browser's language, lang, dir, the first menu's text
  { what: 'English by default', query: '', locale: 'en-US', lang: 'en', dir: 'ltr', file: 'File' },
  // The page's own words follow, as every shown text does.
  { what: 'a browser language the page lacks', query: '', locale: 'fi-FI', lang: 'en', dir: 'ltr', file: 'File' },
  { what: 'the browser language', query: '', locale: 'en-XA', lang: 'en-XA', dir: 'ltr', file: 'File ƑÎĹÉ' },
  {
    what: 'the address over the browser',
    query: '?locale=ar-XB',
    locale: 'en-XA',
    lang: 'ar-XB',
    dir: 'rtl',
    file: '\u202bFile\u202c',
  },
  {
    what: 'an address in gettext form',
    query: '?locale=en_XA',
    locale: 'en-US',
    lang: 'en-XA',
    dir: 'ltr',
    file: 'File ƑÎĹÉ',
  },
  { what: 'an unknown address language', query: '?locale=tlh', locale: 'en-US', lang: 'en', dir: 'ltr', file: 'File' },
  {
    what: 'English asked for by the address',
    query: '?locale=en',
    locale: 'en-XA',
    lang: 'en',
    dir: 'ltr',
    file: 'File',
  },
];

for (const c of cases) {
  test(`language: ${c.what}`, async (t) => {
    // Where the address names no language, the browser's own decides.
    if (!c.query && s.skips(t, 'locale')) return;
    const { context, page, errors } = await s.open(env.browser, env.server.url + c.query, { locale: c.locale });
    try {
      const seen = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        dir: document.documentElement.dir,
        file: document.querySelector('.vib-menuitem .vib-menutext').textContent,
        underlined: document.querySelector('.vib-menuitem .vib-menutext u').textContent,
        restart: document.getElementById('restart').textContent,
      }));
      const restart = {
        en: 'Start Vibrelo again',
        'en-XA': 'Start Vibrelo again ŠŦÅŔŦ VÎƁŔÉĹÖ ÅĜÅÎÑ',
        'ar-XB': '\u202bStart Vibrelo again\u202c',
      }[c.lang];
      assert.deepEqual(seen, { lang: c.lang, dir: c.dir, file: c.file, underlined: 'F', restart });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

// The page's own words, in the language the program chose: each is the
// catalogue's (the build's compiled .mo files, read as the build reads them),
// and English as the sources have it. The keys of the key hint are worked
// out by hand from each language's menu bar (F6=~Parms, F5=~Animate).
const HINT =
  "In the main window, %1 opens the parameters and %2 the animation. %3 and %4 may be the browser's own keys; a reload keeps your work.";
const NOTICES = {
  'no-program':
    'The program file vibrelo.js is missing beside this page, so Vibrelo cannot start. Copy the whole folder the page came in.',
  'no-start':
    'The file start.js is missing beside this page, so Vibrelo cannot start. Copy the whole folder the page came in.',
  'not-started': 'Vibrelo could not start: %1',
  'no-wasm': 'This browser cannot run WebAssembly, which Vibrelo needs. Please open the page in a current browser.',
};
const pageLanguages = [
  { language: 'en', query: '', lang: 'en', keys: ['Alt+P', 'Alt+A', 'F5', 'F6'] },
  { language: 'de', query: '?locale=de', lang: 'de', keys: ['Alt+P', 'Alt+A', 'F5', 'F6'] },
  { language: 'ar', query: '?locale=ar', lang: 'ar', keys: ['Alt+\u0639', 'Alt+\u062a', 'F5', 'F6'] },
  { language: 'en_XA', query: '?locale=en-XA', lang: 'en-XA', keys: ['Alt+P', 'Alt+A', 'F5', 'F6'] },
];

const catalogues = new Map();
// The catalogue's words for `language`: a text it lacks is the English one.
async function wordsOf(language) {
  if (!catalogues.has(language)) {
    let read = new Map();
    if (language !== 'en') {
      const url = pathToFileURL(path.join(__dirname, '..', '..', 'platform', 'web', 'page_texts.mjs')).href;
      const { readMo } = await import(url);
      read = readMo(fs.readFileSync(path.join(s.buildDir, 'po', language + '.mo')));
    }
    catalogues.set(language, read);
  }
  const catalogue = catalogues.get(language);
  const words = (msgid, ...values) =>
    (catalogue.get(msgid) || msgid).replace(/%([1-9])/g, (_m, n) => values[Number(n) - 1]);
  // Guards the test itself: a language's catalogue does translate the page.
  if (language !== 'en') assert.notEqual(words('Keep open'), 'Keep open', `the ${language} catalogue`);
  return words;
}

// The keys of the key hint in the order the language's sentence names them.
const hintKeys = (words, keys) =>
  Array.from(words(HINT, '%1', '%2', '%3', '%4').matchAll(/%([1-9])/g), (m) => keys[Number(m[1]) - 1]);

// The key hint as the reader meets it: its text and its keys.
const readHint = () => ({
  hint: document.querySelector('#keys p').textContent,
  kbd: Array.from(document.querySelectorAll('#keys p kbd'), (k) => k.textContent),
});

for (const c of pageLanguages) {
  test(`language: the page's own words in ${c.language}`, async () => {
    const words = await wordsOf(c.language);
    const { context, page, errors } = await s.open(env.browser, env.server.url + c.query);
    try {
      const seen = await page.evaluate(() => {
        const frame = document.querySelector('.vib-frame');
        const label = (selector) => frame.querySelector(selector).getAttribute('aria-label');
        const max = frame.querySelector('.vib-max');
        const out = {
          lang: document.documentElement.lang,
          desktop: document.getElementById('desktop').getAttribute('aria-label'),
          buttons: [label('.vib-min'), label('.vib-max'), label('.vib-close')],
        };
        max.click();
        out.maximised = max.getAttribute('aria-label');
        max.click();
        out.restored = max.getAttribute('aria-label');
        // A finger's tap on the close box asks first.
        const close = frame.querySelector('.vib-close');
        close.dispatchEvent(new PointerEvent('pointerdown', { pointerType: 'touch', bubbles: true }));
        close.click();
        const ask = document.querySelector('.vib-ask');
        out.question = [
          ask.querySelector('#vib-ask-text').textContent,
          ...Array.from(ask.querySelectorAll('button'), (b) => b.textContent),
        ];
        out.asking = !ask.hidden;
        return out;
      });
      Object.assign(seen, await page.evaluate(readHint));
      assert.deepEqual(seen, {
        lang: c.lang,
        desktop: words('Vibrelo'),
        buttons: [words('Minimise'), words('Maximise'), words('Close')],
        maximised: words('Restore'),
        restored: words('Maximise'),
        question: [words('Close Vibrelo?'), words('Close'), words('Keep open')],
        asking: true,
        hint: words(HINT, ...c.keys),
        kbd: hintKeys(words, c.keys),
      });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("language: in English the key hint is the page's own, as index.html has it", async () => {
  const html = fs.readFileSync(path.join(s.buildDir, 'index.html'), 'utf8');
  const p = /<footer id="keys">\s*<p>(.*)<\/p>/.exec(html);
  assert.ok(p, "index.html's key hint");
  const words = await wordsOf('en');
  const kbd = Array.from(p[1].matchAll(/<kbd>([^<]*)<\/kbd>/g), (m) => m[1]);
  assert.deepEqual(kbd, pageLanguages[0].keys);
  assert.equal(p[1].replace(/<\/?kbd>/g, ''), words(HINT, ...kbd));
});

// The notices before the program has loaded come from the page's table
// (texts.js), in the same language: each from a copy of the page that lacks
// a file, or whose program cannot start, or in a browser without
// WebAssembly.
test("language: the page's notices before the program are the catalogue's", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-languages-'));
  const copies = {
    'no-program': ['index.html', 'texts.js', 'start.js', 'vibrelo.css'],
    'no-start': ['index.html', 'texts.js', 'vibrelo.css', 'vibrelo.js'],
    failing: ['index.html', 'texts.js', 'start.js', 'vibrelo.css'],
  };
  for (const [name, files] of Object.entries(copies)) {
    fs.mkdirSync(path.join(dir, name));
    for (const f of files) fs.copyFileSync(path.join(s.buildDir, f), path.join(dir, name, f));
  }
  // A program that cannot start: its module's promise fails.
  fs.writeFileSync(
    path.join(dir, 'failing', 'vibrelo.js'),
    "function createVibrelo() { return Promise.reject(new Error('out of memory')); }\n",
  );
  const copy = await s.serve(dir);
  t.after(async () => {
    await copy.close();
    fs.rmSync(dir, { recursive: true });
  });
  const noticeOf = async (url, withoutWebAssembly) => {
    const context = await env.browser.newContext();
    try {
      if (withoutWebAssembly) {
        await context.addInitScript(() => {
          delete window.WebAssembly;
        });
      }
      const page = await context.newPage();
      await page.goto(url);
      // start.js shows its notice; without start.js the page's own stays.
      await s.waitFor(
        page,
        () => document.readyState === 'complete' && !document.getElementById('notice').hidden,
        'the notice',
      );
      const seen = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        notice: document.getElementById('notice-text').textContent,
      }));
      return Object.assign(seen, await page.evaluate(readHint));
    } finally {
      await context.close();
    }
  };
  for (const c of pageLanguages) {
    const words = await wordsOf(c.language);
    const page = { lang: c.lang, hint: words(HINT, ...c.keys), kbd: hintKeys(words, c.keys) };
    for (const [what, url, withoutWebAssembly, says] of [
      ['vibrelo.js missing', copy.url + 'no-program/' + c.query, false, words(NOTICES['no-program'])],
      ['start.js missing', copy.url + 'no-start/' + c.query, false, words(NOTICES['no-start'])],
      [
        'a program that cannot start',
        copy.url + 'failing/' + c.query,
        false,
        words(NOTICES['not-started'], 'Error: out of memory'),
      ],
      ['no WebAssembly', env.server.url + c.query, true, words(NOTICES['no-wasm'])],
    ]) {
      assert.deepEqual(
        await noticeOf(url, withoutWebAssembly),
        Object.assign({ notice: says }, page),
        `${c.language}: ${what}`,
      );
    }
  }
});

// The page's table (texts.js) and the program choose the language by one
// rule: for each list both set the page's lang, texts.js at once and the
// program as it starts, and both choose the same, worked out by hand.
test('language: the page and the program choose alike', async () => {
  const cases = [
    // the address's ?locale=, the browser's languages, the choice
    ['', ['de-AT', 'fr'], 'de'],
    ['', ['fi', 'pt-BR'], 'pt-BR'],
    ['', ['pt-PT'], 'en'],
    ['', ['zh-Hans-CN', 'de'], 'zh-CN'],
    ['', ['zh-TW', 'ja-JP'], 'ja'],
    ['', ['zh'], 'zh-CN'],
    ['', ['en-GB', 'de'], 'en'],
    ['', ['EN-xa'], 'en-XA'],
    ['', [], 'en'],
    ['?locale=fr_FR.UTF-8@euro', ['de'], 'fr'],
    ['?locale=ar-EG', ['de'], 'ar'],
    ['?locale=tlh', ['it-CH', 'es'], 'it'],
  ];
  for (const [query, browser, chosen] of cases) {
    const context = await env.browser.newContext();
    try {
      await context.addInitScript((languages) => {
        Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages.slice() });
        Object.defineProperty(Navigator.prototype, 'language', { get: () => languages[0] || '' });
        // Each lang the page's element is given, in turn.
        const lang = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'lang');
        window.vibSetLangs = [];
        Object.defineProperty(HTMLElement.prototype, 'lang', {
          configurable: true,
          get() {
            return lang.get.call(this);
          },
          set(value) {
            if (this === document.documentElement) window.vibSetLangs.push(value);
            lang.set.call(this, value);
          },
        });
      }, browser);
      const page = await context.newPage();
      await page.goto(env.server.url + query);
      await s.waitFor(page, () => window.vibSetLangs.length >= 2, 'the program');
      assert.deepEqual(await page.evaluate(() => window.vibSetLangs), [chosen, chosen], `${query} ${browser}`);
    } finally {
      await context.close();
    }
  }
});
