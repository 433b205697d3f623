// SPDX-License-Identifier: MIT
// The page's words before the program has loaded, in every language the
// program carries: read from the same compiled catalogues (.mo) the program
// embeds, and written into the page's texts.js, which chooses among them.
//   node page_texts.mjs OUTPUT TEXTS_JS LANGUAGE=FILE.mo ...
// A text a catalogue lacks is the English one. The build fails when a text
// below is in no catalogue: the template (po/vibrelo.pot) lacks it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// A mark for scripts/update-pot.sh, which finds the texts by it.
const N_ = (text) => text;

/** The texts, by the names texts.js and start.js look them up by. */
export const TEXTS = {
  // The name a screen reader gives the part of the page that holds the
  // program's windows: the program's name, as its desktop entry has it.
  desktop: 'Vibrelo',
  keys: N_(
    // TRANSLATORS: the page's hint under the windows. %1 and %2 are the keys
    // that open the parameters and the animation ("Alt+P", "Alt+A": the page
    // takes the letters from your menu bar's "~" marks), %3 and %4 the keys
    // F5 and F6. The browser may keep F5 (reload) and F6 for itself.
    "In the main window, %1 opens the parameters and %2 the animation. %3 and %4 may be the browser's own keys; a reload keeps your work.",
  ),
  'no-start': N_(
    // TRANSLATORS: the page's notices when it cannot start; start.js and
    // vibrelo.js are file names and stay as they are.
    'The file start.js is missing beside this page, so Vibrelo cannot start. Copy the whole folder the page came in.',
  ),
  'no-program': N_(
    // TRANSLATORS: vibrelo.js is a file name and stays as it is.
    'The program file vibrelo.js is missing beside this page, so Vibrelo cannot start. Copy the whole folder the page came in.',
  ),
  'no-wasm': N_('This browser cannot run WebAssembly, which Vibrelo needs. Please open the page in a current browser.'),
  // TRANSLATORS: the page's notice; %1 is the browser's own words for the error.
  'not-started': N_('Vibrelo could not start: %1'),
  // The program's own texts for the page (platform/web/web_run.cpp), here
  // for the moments before it runs.
  ended: 'Vibrelo has ended.',
  stopped: 'Vibrelo stopped because of an error: %1',
  restart: 'Start Vibrelo again',
  update: 'A new version of Vibrelo is ready.',
  'update-now': 'Start it now',
};

// The menu bar's items (resources/resources.cpp) whose "~" letters the key
// hint names.
const MNEMONICS = { 'parms-key': 'F6=~Parms', 'animate-key': 'F5=~Animate' };

/**
 * The translations of a .mo file's bytes, original to translation (the
 * singular of a counted text; a context joined to its text by "\u0004").
 *
 * @param {Buffer} bytes
 * @returns {Map<string, string>}
 */
export function readMo(bytes) {
  const magic = bytes.length >= 20 ? bytes.readUInt32LE(0) : 0;
  const little = magic === 0x950412de;
  if (!little && magic !== 0xde120495) throw new Error('not a .mo file');
  const word = (at) => {
    if (at + 4 > bytes.length) throw new Error('a .mo file cut short');
    return little ? bytes.readUInt32LE(at) : bytes.readUInt32BE(at);
  };
  const string = (table, i) => {
    const length = word(table + 8 * i);
    const at = word(table + 8 * i + 4);
    if (at + length > bytes.length) throw new Error('a .mo file points past its end');
    return bytes.toString('utf8', at, at + length);
  };
  const count = word(8),
    originals = word(12),
    translations = word(16);
  const out = new Map();
  for (let i = 0; i < count; i++) {
    const original = string(originals, i).split('\0')[0];
    const translation = string(translations, i).split('\0')[0];
    if (original !== '' && translation !== '') out.set(original, translation);
  }
  return out;
}

// The letter a menu text marks with "~", as a key shows it ("P").
function mnemonic(text) {
  const at = text.indexOf('~');
  const letter = at < 0 ? '' : Array.from(text.slice(at + 1))[0] || '';
  return letter.toUpperCase();
}

/**
 * Every language's texts: English first, then each catalogue's, a text it
 * lacks in English.
 *
 * @param {Map<string, Map<string, string>>} catalogues by language ("de", "pt_BR")
 * @returns {Object<string, Object<string, string>>}
 */
export function makeTable(catalogues) {
  const english = Object.assign({}, TEXTS);
  for (const key of Object.keys(MNEMONICS)) english[key] = mnemonic(MNEMONICS[key]);
  const table = { en: english };
  for (const [language, catalogue] of catalogues) {
    const texts = {};
    for (const key of Object.keys(TEXTS)) texts[key] = catalogue.get(TEXTS[key]) || TEXTS[key];
    for (const key of Object.keys(MNEMONICS)) texts[key] = mnemonic(catalogue.get(MNEMONICS[key]) || MNEMONICS[key]);
    table[language] = texts;
  }
  return table;
}

// The page's texts.js: its source with the table put in at its mark.
export function writeTexts(source, table) {
  const mark = /^( *)const TABLE = \{ en: \{\} \};.*$/m;
  if (!mark.test(source)) throw new Error('texts.js has no line "const TABLE = { en: {} };"');
  return source.replace(mark, (_line, indent) => indent + 'const TABLE = ' + JSON.stringify(table) + ';');
}

function main(argv) {
  const [output, textsJs, ...pairs] = argv;
  const catalogues = new Map();
  for (const pair of pairs) {
    const eq = pair.indexOf('=');
    catalogues.set(pair.slice(0, eq), readMo(fs.readFileSync(pair.slice(eq + 1))));
  }
  // The long test language holds every text of the template.
  const all = catalogues.get('en_XA');
  const absent = all
    ? Object.values(TEXTS)
        .concat(Object.values(MNEMONICS))
        .filter((t) => !all.has(t))
    : [];
  if (absent.length) throw new Error('not in po/vibrelo.pot (scripts/update-pot.sh): ' + absent.join(' | '));
  const text = writeTexts(fs.readFileSync(textsJs, 'utf8'), makeTable(catalogues));
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output + '.new', text);
  fs.renameSync(output + '.new', output);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error('page_texts.mjs: ' + error.message);
    process.exit(1);
  }
}
