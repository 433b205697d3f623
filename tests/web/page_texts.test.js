// SPDX-License-Identifier: MIT
// The page's words before the program loads (texts.js), made at build time
// from the catalogues by platform/web/page_texts.mjs: every language the
// program carries is there with every text, and a text a catalogue lacks is
// the English one. No browser: node reads the files.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const s = require('./support');

const root = path.join(__dirname, '..', '..');
const generator = () => import(pathToFileURL(path.join(root, 'platform', 'web', 'page_texts.mjs')).href);

// The table as the build wrote it into the page's texts.js.
function builtTable() {
  const source = fs.readFileSync(path.join(s.buildDir, 'texts.js'), 'utf8');
  const line = /^ *const TABLE = (\{.*\});$/m.exec(source);
  assert.ok(line, 'texts.js holds its table');
  return JSON.parse(line[1]);
}

test('the table holds every shipped and test language, each with every text', async () => {
  const { TEXTS } = await generator();
  const linguas = fs
    .readFileSync(path.join(root, 'po', 'LINGUAS'), 'utf8')
    .split('\n')
    .filter((l) => !l.startsWith('#'))
    .join(' ')
    .split(/\s+/)
    .filter(Boolean);
  const table = builtTable();
  assert.deepEqual(Object.keys(table).sort(), ['en', ...linguas, 'en_XA', 'ar_XB'].sort());
  const keys = [...Object.keys(TEXTS), 'parms-key', 'animate-key'].sort();
  for (const [language, texts] of Object.entries(table)) {
    assert.deepEqual(Object.keys(texts).sort(), keys, language);
    for (const [key, text] of Object.entries(texts)) assert.notEqual(text, '', `${language} ${key}`);
  }
  // English is the sources' own, and the menu bar's English letters.
  assert.deepEqual(
    Object.assign({}, TEXTS, { 'parms-key': 'P', 'animate-key': 'A' }),
    table.en,
    'English as the sources have it',
  );
  // A shipped language is its own, not English (each is complete: po_complete_*).
  for (const language of linguas) assert.notEqual(table[language]['no-program'], TEXTS['no-program'], language);
});

test('a text a catalogue lacks is English, and the keys are its menu letters', async () => {
  const { TEXTS, makeTable } = await generator();
  // One text and one menu item translated; a menu item whose letter is
  // Cyrillic, in lower case, and nothing else.
  const partial = new Map([
    [TEXTS['no-wasm'], 'Ce navigateur ne sait pas.'],
    ['F6=~Parms', 'F6=Pa~ramètres'],
  ]);
  const cyrillic = new Map([['F5=~Animate', 'F5=~анимация']]);
  const table = makeTable(
    new Map([
      ['xx', partial],
      ['yy', cyrillic],
    ]),
  );
  assert.equal(table.xx['no-wasm'], 'Ce navigateur ne sait pas.');
  assert.equal(table.xx['no-program'], TEXTS['no-program']);
  assert.equal(table.xx.keys, TEXTS.keys);
  assert.deepEqual([table.xx['parms-key'], table.xx['animate-key']], ['R', 'A']);
  assert.deepEqual([table.yy['parms-key'], table.yy['animate-key']], ['P', 'А']);
});

test('the catalogues are read as msgfmt writes them, and a broken one is refused', async (t) => {
  const { readMo } = await generator();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-texts-'));
  t.after(() => fs.rmSync(dir, { recursive: true }));
  const po = path.join(dir, 'xx.po');
  fs.writeFileSync(
    po,
    [
      'msgid ""',
      'msgstr "Content-Type: text/plain; charset=UTF-8\\nPlural-Forms: nplurals=2; plural=(n != 1);\\n"',
      '',
      'msgid "Close"',
      'msgstr "Schließen"',
      '',
      'msgctxt "decimal sign"',
      'msgid "."',
      'msgstr ","',
      '',
      'msgid "%1 second"',
      'msgid_plural "%1 seconds"',
      'msgstr[0] "%1 Sekunde"',
      'msgstr[1] "%1 Sekunden"',
      '',
      'msgid "Keep open"',
      'msgstr ""',
      '',
    ].join('\n'),
  );
  const mo = path.join(dir, 'xx.mo');
  execFileSync('msgfmt', ['--output-file=' + mo, po]);
  const bytes = fs.readFileSync(mo);
  const read = readMo(bytes);
  assert.equal(read.get('Close'), 'Schließen');
  assert.equal(read.get('decimal sign\u0004.'), ',');
  assert.equal(read.get('%1 second'), '%1 Sekunde');
  assert.equal(read.has('Keep open'), false, 'an untranslated entry is none');
  for (const [what, broken] of [
    ['no catalogue', Buffer.from('not a catalogue at all')],
    ['cut short', bytes.subarray(0, bytes.length - 8)],
  ]) {
    assert.throws(() => readMo(broken), /\.mo file/, what);
  }
});

test('texts.js without the mark for its table is refused', async () => {
  const { writeTexts } = await generator();
  assert.match(writeTexts('  const TABLE = { en: {} }; // here\n', { en: { a: 'b' } }), /const TABLE = \{"en":/);
  assert.throws(() => writeTexts('const TABLE = {};\n', {}), /no line/);
});

test("the page's right-to-left languages are the program's", () => {
  const listed = (file, pattern) => {
    const m = pattern.exec(fs.readFileSync(path.join(root, file), 'utf8'));
    assert.ok(m, `${file} lists the right-to-left languages`);
    return [...m[1].matchAll(/["']([a-z]+)["']/g)].map((x) => x[1]).sort();
  };
  assert.deepEqual(
    listed('platform/web/texts.js', /RIGHT_TO_LEFT = \[([^\]]*)\]/),
    listed('platform/core/catalogue.cpp', /kRightToLeft\[\] = \{([^}]*)\}/),
  );
});
