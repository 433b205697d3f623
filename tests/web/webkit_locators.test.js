// SPDX-License-Identifier: MIT
// The WebKit adapter's locators (tests/web/webkit.js) find what Playwright's
// own find: each locator the tests use, of each kind, resolved on one small
// page in Chromium by both, element for element.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');
const webkit = require('./webkit.js');

// A window with hidden parts, names given in every way the page gives them,
// text with runs of spaces and of both cases.
const fixture = `
<div class="win" id="w1"><div class="title">Damped  Oscillation Parameters</div>
  <div role="slider" aria-label="X Axis Period" id="s1"><span class="left">&#9668;</span></div>
  <div role="slider" aria-label="X Axis Period Extra" id="s2"></div>
  <button id="b1">OK</button><button id="b2" aria-label="Cancel">C</button>
  <button id="b3"><span aria-hidden="true">&#9658;</span>Play</button>
  <div role="checkbox" aria-checked="true" id="c1">Sync X &amp; Y</div>
  <input type="checkbox" id="c2" aria-label="Other">
</div>
<div class="win" id="w2" hidden><div class="title">Oscillation Animation</div><button id="b4">OK</button></div>
<div class="win" id="w3"><div class="title">About</div>
  <div aria-hidden="true"><button id="b5">Thanks!</button></div>
  <span id="lab">Start it now</span><div role="button" aria-labelledby="lab" id="b6"></div>
  <div role="menuitem" aria-label="File" id="m1">File</div><div role="menuitem" id="m2">F5=Animate</div>
</div>`;

const cases = [
  ['a class', (l) => l.locator('.win')],
  ['text, case-blind, spaces folded', (l) => l.locator('.win', { hasText: 'damped oscillation' })],
  ['text as a pattern', (l) => l.locator('.title', { hasText: /^Osc/ })],
  ['a window by its title', (l) => l.locator('.win', { has: l.locator('.title', { hasText: 'About' }) })],
  ['a part inside a locator', (l) => l.locator('.win').locator('.left')],
  ['a role and a part of its name', (l) => l.getByRole('slider', { name: 'X Axis Period' })],
  ['a role and its exact name', (l) => l.getByRole('slider', { name: 'X Axis Period', exact: true })],
  ['a button named by its words, a hidden one left out', (l) => l.getByRole('button', { name: 'OK' })],
  ['a label before the words', (l) => l.getByRole('button', { name: 'Cancel', exact: true })],
  ['words beside a hidden glyph', (l) => l.getByRole('button', { name: 'Play', exact: true })],
  ['a button under aria-hidden', (l) => l.getByRole('button', { name: 'Thanks!' })],
  ['a name by aria-labelledby', (l) => l.getByRole('button', { name: 'Start it now' })],
  ['every button shown', (l) => l.getByRole('button')],
  ['check boxes, both kinds', (l) => l.getByRole('checkbox')],
  ['a check box by its name', (l) => l.getByRole('checkbox', { name: 'Sync X & Y' })],
  ['a role inside a window', (l) => l.locator('#w3').getByRole('menuitem')],
  ['the first', (l) => l.getByRole('menuitem').first()],
  ['the last', (l) => l.getByRole('menuitem').last()],
  ['by index', (l) => l.locator('.win').nth(1)],
];

test("the adapter's locators find what Playwright's find", async (t) => {
  if (s.engine !== 'chromium') {
    t.skip("the reference is Playwright's own locators, in Chromium");
    return;
  }
  const browser = await s.launch();
  try {
    const page = await browser.newPage();
    await page.setContent(fixture);
    for (const [what, build] of cases) {
      const expected = await build(page).evaluateAll((els) => els.map((e) => e.id || e.className));
      const got = await page.evaluate(
        ([source, steps]) => new Function(`return (${source})`)()(steps).map((e) => e.id || e.className),
        [webkit.resolveInPage.toString(), webkit.locatorSteps(build)],
      );
      assert.deepEqual(got, expected, what);
    }
  } finally {
    await browser.close();
  }
});
