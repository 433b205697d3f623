// SPDX-License-Identifier: MIT
// The page in every language the program ships, English and the two test
// languages: the main window with both dialogs open, pictured into the
// build's pictures/<language>/ (page-<engine>.png), and every control's
// text inside its box across, read from the DOM (the rectangle a Range over
// the text covers, inside the control's box within its border), no two
// controls overlapping unless one holds the other, and each inside its
// window. A fault names the language, the window, the control and its text.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const env = s.shared();

const shipped = fs
  .readFileSync(path.join(__dirname, '..', '..', 'po', 'LINGUAS'), 'utf8')
  .split('\n')
  .map((line) => line.trim())
  .filter((line) => line && !line.startsWith('#'));
const languages = ['en', ...shipped, 'en_XA', 'ar_XB'];

// What is cut or misplaced in the page's windows, one line each; run in the
// page. `slack`: the part of a CSS pixel by which two rectangles of one
// layout may differ in their rounding.
function faultsInWindows(slack) {
  // The control's element, the element that holds its text, and whether
  // the text may lie on the border (a group box's legend lies on its frame,
  // and stands above it).
  const kinds = [
    { selector: '.vib-button', kind: 'push button', text: (e) => e },
    { selector: '.vib-check', kind: 'check box', text: (e) => e.querySelector('.vib-label') },
    { selector: '.vib-text', kind: 'label', text: (e) => e },
    { selector: '.vib-group', kind: 'group box', text: (e) => e.querySelector('.vib-legend'), onBorder: true },
    { selector: '.vib-menubar .vib-menuitem', kind: 'menu', text: (e) => e.querySelector('.vib-menutext') },
    { selector: '.vib-scroll', kind: 'scroll bar' },
    { selector: '.vib-canvas', kind: 'picture' },
  ];
  const round = (v) => Math.round(v * 10) / 10;
  const shown = (r) => `(${round(r.left)}, ${round(r.top)}) ${round(r.width)}x${round(r.height)}`;
  const inside = (a, b) =>
    a.left >= b.left - slack && a.top >= b.top - slack && a.right <= b.right + slack && a.bottom <= b.bottom + slack;
  const overlap = (a, b) =>
    Math.min(a.right, b.right) - Math.max(a.left, b.left) > slack &&
    Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > slack;
  // The box within the element's border.
  const innerBox = (e) => {
    const r = e.getBoundingClientRect();
    const left = r.left + e.clientLeft,
      top = r.top + e.clientTop;
    return {
      left,
      top,
      right: left + e.clientWidth,
      bottom: top + e.clientHeight,
      width: e.clientWidth,
      height: e.clientHeight,
    };
  };
  const faults = [];
  for (const win of document.querySelectorAll('.vib-window')) {
    const title = win.querySelector('.vib-title')?.textContent ?? '';
    const winBox = win.getBoundingClientRect();
    const controls = [];
    for (const k of kinds) {
      for (const e of win.querySelectorAll(k.selector)) {
        const r = e.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0 || getComputedStyle(e).visibility === 'hidden') continue;
        const textOf = k.text && k.text(e);
        const text = textOf ? textOf.textContent : '';
        controls.push({ k, e, r, textOf, text, name: `${k.kind} ${JSON.stringify(text)} at ${shown(r)}` });
      }
    }
    for (const c of controls) {
      if (!inside(c.r, winBox)) faults.push(`${title}: ${c.name} reaches past its window, ${shown(winBox)}`);
      if (!c.text.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(c.textOf);
      const t = range.getBoundingClientRect();
      // Across only: a Range's height is its font's whole line, taller than
      // the letters, and in Firefox taller than a label that shows them whole.
      const box = c.k.onBorder ? c.r : innerBox(c.e);
      if (!inside({ left: t.left, right: t.right, top: box.top, bottom: box.bottom }, box))
        faults.push(`${title}: ${c.name}: its text is cut, it covers ${shown(t)} of ${shown(box)}`);
    }
    for (let i = 0; i < controls.length; i++) {
      for (const b of controls.slice(i + 1)) {
        const a = controls[i];
        if (overlap(a.r, b.r) && !inside(a.r, b.r) && !inside(b.r, a.r))
          faults.push(`${title}: ${a.name} overlaps ${b.name}`);
      }
    }
  }
  return faults;
}

// The animation dialog, which opens over the parameters dialog, dragged by
// its title bar to the page's right edge, so that the picture shows both.
async function moveAside(page) {
  const { bar, right, width } = await page.evaluate(() => {
    const dialogs = document.querySelectorAll('.vib-dialog');
    const r = dialogs[dialogs.length - 1].querySelector('.vib-titlebar').getBoundingClientRect();
    return { bar: { x: r.left + 30, y: r.top + r.height / 2 }, right: r.right, width: innerWidth };
  });
  await page.mouse.move(bar.x, bar.y);
  await page.mouse.down();
  await page.mouse.move(bar.x + (width - 8 - right), bar.y, { steps: 5 });
  await page.mouse.up();
  await s.settle(page);
}

test('the fault rules: a text past its box, controls that overlap, one past its window', async () => {
  const { context, page } = await s.open(env.browser, env.server.url);
  try {
    // A window of the page's own classes, made here, with each fault once.
    await page.evaluate(`window.vibFaults = ${faultsInWindows}`);
    const faults = await page.evaluate((slack) => {
      // Styles set through the DOM: the page's policy refuses style attributes.
      const make = (tag, className, text, place, host) => {
        const e = document.createElement(tag);
        e.className = className;
        e.textContent = text;
        Object.assign(e.style, {
          position: 'absolute',
          whiteSpace: 'nowrap',
          overflow: 'hidden',
          font: '12px sans-serif',
        });
        const [left, top, width, height] = place;
        Object.assign(e.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
        host.append(e);
        return e;
      };
      const win = make('div', 'vib-window', '', [0, 0, 200, 100], document.body);
      win.style.position = 'fixed';
      make('div', 'vib-title', 'W', [0, 0, 200, 16], win);
      make('div', 'vib-text', 'a text far too long', [0, 20, 20, 16], win);
      make('button', 'vib-button', 'OK', [40, 20, 60, 20], win);
      make('div', 'vib-text', 'b', [90, 30, 30, 16], win);
      make('div', 'vib-text', 'c', [190, 60, 30, 16], win);
      const found = window.vibFaults(slack);
      win.remove();
      return found.filter((f) => f.startsWith('W: '));
    }, 0.5);
    assert.equal(faults.length, 3, faults.join('\n'));
    assert.match(faults[0], /label "a text far too long" .*its text is cut/);
    assert.match(faults[1], /label "c" .*reaches past its window/);
    assert.match(faults[2], /push button "OK" .* overlaps label "b"/);
  } finally {
    await context.close();
  }
});

for (const language of languages) {
  test(`the page in ${language}: both dialogs open, pictured, no text cut`, async () => {
    const { context, page, errors } = await s.open(env.browser, `${env.server.url}?locale=${language}`);
    try {
      await page.keyboard.press('F6');
      await s.settle(page);
      await page.keyboard.press('F5');
      await s.settle(page);
      await moveAside(page);
      const windows = await page.evaluate(() => document.querySelectorAll('.vib-window').length);
      const faults = await page.evaluate(faultsInWindows, 0.5);
      // What the page reported before the picture: Playwright's picture in
      // Firefox puts a style element into the page, which the page's policy
      // refuses, and Firefox reports that.
      const reported = [...errors];
      const folder = path.join(s.buildDir, 'pictures', language);
      fs.mkdirSync(folder, { recursive: true });
      await page.screenshot({ path: path.join(folder, `page-${s.engine}.png`) });
      assert.equal(windows, 3, 'the main window and both dialogs are open');
      assert.deepEqual(reported, []);
      assert.equal(
        faults.length,
        0,
        `${language}, ${faults.length} cut or misplaced:\n  ${language} ${faults.join(`\n  ${language} `)}`,
      );
    } finally {
      await context.close();
    }
  });
}
