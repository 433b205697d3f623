// SPDX-License-Identifier: MIT
// The page's language: the address's ?locale= first, then the browser's
// languages, else English; the page's lang and dir say which, and the
// program's texts are in it (the build's two test languages stand for every
// language here).
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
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
