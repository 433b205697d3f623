// SPDX-License-Identifier: MIT
// The same windows in every browser engine: the dialogs and the main
// window's menu row are laid out from the dialog font's metrics, which must
// not depend on how an engine measures a font's box (Gecko's is two pixels
// taller at 13 px than Blink's and WebKit's). The sizes are Chromium's, CSS
// pixels of the whole window, border included.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const PARMS = 'Damped Oscillation Parameters';
const ANIM = 'Oscillation Animation';

// scale: the device scale; the windows' sizes at it.
const screens = [
  { scale: 1, parms: [434, 335], anim: [316, 294], menuRow: 19 },
  // Laid out in device pixels, the parameters dialog is 671 of them tall.
  { scale: 2, parms: [434, 335.5], anim: [316, 294], menuRow: 19 },
  // A line of 22.5 device pixels is 23 of them.
  { scale: 1.5, parms: [434, 342], anim: [316, 300], menuRow: 19 },
].filter((screen) => Number.isInteger(screen.scale) || s.engineCan.fractionalScale);

test(`dialogs and the menu row as large in ${s.engine} as in Chromium`, async () => {
  for (const want of screens) {
    const where = `${s.engine} at 1280 x 900, scale ${want.scale}`;
    const { context, page, errors } = await s.open(env.browser, env.server.url, {
      width: 1280,
      height: 900,
      deviceScaleFactor: want.scale,
    });
    try {
      const row = await page.locator('.vib-frame .vib-menubar > .vib-menuitem', { hasText: 'File' }).boundingBox();
      await page.keyboard.press('F6');
      await s.settle(page);
      await page.keyboard.press('F5');
      await s.settle(page);
      const sizes = {};
      for (const [key, title] of [
        ['parms', PARMS],
        ['anim', ANIM],
      ]) {
        const box = await s.windowNamed(page, title).boundingBox();
        assert.ok(box, `${where}: the ${title} dialog is shown`);
        sizes[key] = [box.width, box.height];
      }
      // Within a pixel: an engine may round a fractional edge its own way.
      const near = (got, expected, what) =>
        assert.ok(Math.abs(got - expected) <= 1, `${where}: ${what} is ${got} CSS px, not ${expected}`);
      near(row.height, want.menuRow, 'the menu row');
      for (const key of ['parms', 'anim']) {
        near(sizes[key][0], want[key][0], `the ${key} dialog's width`);
        near(sizes[key][1], want[key][1], `the ${key} dialog's height`);
      }
      assert.deepEqual(errors, [], where);
    } finally {
      await context.close();
    }
  }
});
