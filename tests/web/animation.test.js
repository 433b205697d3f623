// SPDX-License-Identifier: MIT
// The animation dialog in the page, on the test's own clock: single steps
// put the weight where the program computes it, play runs 200 ticks of
// 50 ms and stops by itself on the 200th, and the weight, a tab stop, shows
// when it has the focus.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

// The weight's box (canvas pixels, y down, both ends included) after `ticks`
// ticks at the default parameters, computed as the program computes it: a
// fifth of the area each way, its lower-left corner displaced from the rest
// place by the displacement times the travel per unit, truncated.
function expectedWeight(w, h, ticks) {
  let t = 0;
  for (let i = 0; i < ticks; i++) t = 0.05 + t;
  const omega = 6.283185307179586 / 2.5;
  const d = Math.cos(omega * t + 0) * (Math.exp(-(0.8 / (1 * 2.0)) * t) * 1);
  const cw = Math.trunc(w / 5),
    ch = Math.trunc(h / 5);
  const xRest = Math.trunc(w / 2) - Math.trunc(cw / 2),
    yRest = Math.trunc(h / 2) - Math.trunc(ch / 2);
  const left = Math.trunc(d * ((w - cw) / 2) + xRest),
    bottom = Math.trunc(d * ((h - ch) / 2) + yRest);
  const clip = (v, n) => Math.min(Math.max(v, 0), n - 1);
  return {
    left: clip(left, w),
    right: clip(left + cw, w),
    top: h - 1 - clip(bottom + ch, h),
    bottom: h - 1 - clip(bottom, h),
  };
}

async function weight(page) {
  return page.evaluate(() => {
    const c = document.querySelector('.vib-dialog canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let box = null;
    for (let y = 0; y < c.height; y++) {
      for (let x = 0; x < c.width; x++) {
        const i = (y * c.width + x) * 4;
        if (d[i] !== 255 || d[i + 1] !== 0 || d[i + 2] !== 0) continue;
        if (!box) box = { left: x, right: x, top: y, bottom: y };
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    return { w: c.width, h: c.height, box };
  });
}

// The time read-out's digits, as they are seen (a reader hears its words).
async function readout(page) {
  return (await page.locator('.vib-dialog .vib-text[aria-hidden="true"]').textContent()).trim();
}

test('single steps, rewind, and play that stops on the 200th tick', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('F5');
    await s.settle(page);
    assert.ok(await s.windowNamed(page, 'Oscillation Animation').isVisible());
    const first = await weight(page);
    assert.ok(first.w > 0 && first.h > 0);
    assert.deepEqual(first.box, expectedWeight(first.w, first.h, 0), 'at time 0, the top right corner');
    assert.equal(first.box.right, first.w - 1);
    assert.equal(first.box.top, 0);

    const step = page.getByRole('button', { name: 'Step', exact: true });
    for (let n = 1; n <= 6; n++) {
      await step.click();
      await s.settle(page);
      const now = await weight(page);
      assert.deepEqual(now.box, expectedWeight(now.w, now.h, n), `after step ${n}`);
      assert.equal(await readout(page), (n * 0.05).toFixed(4));
    }
    // No timer runs after a step: the clock moves and nothing changes.
    const held = await weight(page);
    await s.runFor(page, 1000);
    await s.settle(page);
    assert.deepEqual(await weight(page), held, 'a step leaves the weight standing');

    await page.getByRole('button', { name: 'Rewind', exact: true }).click();
    await s.settle(page);
    assert.deepEqual((await weight(page)).box, first.box, 'rewind puts the weight back');
    assert.equal(await readout(page), '0.0000');

    await page.getByRole('button', { name: 'Play', exact: true }).click();
    await s.settle(page);
    await s.runFor(page, 50 * 199);
    await s.settle(page);
    assert.equal(await readout(page), '9.9500', 'after 199 ticks');
    const at199 = await weight(page);
    assert.deepEqual(at199.box, expectedWeight(at199.w, at199.h, 199));
    await s.runFor(page, 50);
    await s.settle(page);
    assert.equal(await readout(page), '10.0000', 'the 200th tick');
    await s.runFor(page, 2000);
    await s.settle(page);
    assert.equal(await readout(page), '10.0000', 'play stopped by itself on the 200th tick');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('held back timers, as in a background tab, cost ticks and never burst', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('F5');
    await page.keyboard.press('Enter'); // play
    await s.settle(page);
    await s.runFor(page, 50);
    await s.settle(page);
    assert.equal(await readout(page), '0.0500');
    // A second held back: one tick comes, one step of the animation's time.
    await s.runFor(page, 1000, true);
    await s.settle(page);
    assert.equal(await readout(page), '0.1000', 'one tick, not twenty at once');
    const now = await weight(page);
    assert.deepEqual(now.box, expectedWeight(now.w, now.h, 2), 'the weight where two ticks put it');
    // In the foreground again, the ticks come every 50 ms.
    await s.runFor(page, 500);
    await s.settle(page);
    assert.equal(await readout(page), '0.6000');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the weight reached by the keyboard shows a dotted mark round its edge, also while it moves', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  // The canvas's row 2 from its third pixel to its third last: the top of
  // the mark two pixels inside the edge, a dot on every other pixel.
  const markRow = () =>
    page.evaluate(() => {
      const c = document.querySelector('.vib-dialog canvas');
      const d = c.getContext('2d').getImageData(2, 2, c.width - 5, 1).data;
      let row = '';
      for (let i = 0; i < d.length; i += 4) row += d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0 ? '.' : ' ';
      return row;
    });
  const key = async (k) => {
    await page.keyboard.press(k);
    await s.settle(page);
  };
  try {
    await key('F5');
    const bare = await markRow();
    assert.ok(!bare.includes('.'), 'no mark before the weight has the focus');
    // From Play, back past Stop and Rewind to the weight.
    for (const k of ['Shift+Tab', 'Shift+Tab', 'Shift+Tab']) await key(k);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Weight');
    const dotted = '. '.repeat(bare.length).slice(0, bare.length);
    assert.equal(await markRow(), dotted, 'the mark, a dot on every other pixel');
    // Play (Tab thrice, Enter): the weight moves under the mark, which stays.
    for (const k of ['Tab', 'Tab', 'Tab', 'Enter', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) await key(k);
    await s.runFor(page, 500);
    await s.settle(page);
    assert.equal(await markRow(), dotted, 'the mark over the moving weight');
    await key('Tab');
    await s.runFor(page, 500);
    await s.settle(page);
    const after = await markRow();
    assert.ok(!after.includes('.'), `the mark goes with the focus: "${after}"`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
