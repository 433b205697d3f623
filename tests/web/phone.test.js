// SPDX-License-Identifier: MIT
// The plot in view on phones, tablets and a touch Chromebook: with the
// parameters dialog open, what a drag of the period changes in the plot is
// seen (not under a dialog, on the screen without scrolling); with both
// dialogs open neither covers the other's controls nor the weight, and
// where the screen is tall enough OK and Play are reached without
// scrolling the page.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const client = '.vib-frame .vib-client';
const PARMS = 'Damped Oscillation Parameters';
const ANIM = 'Oscillation Animation';

// How many of the pixels that differ between `before` and `after` (the
// client's canvas, device pixels) lie on the screen and under no dialog.
function visibleShare(before, after, boxes) {
  const { canvas, dpr, viewport, dialogs } = boxes;
  let changed = 0,
    seen = 0;
  for (let y = 0; y < after.h; y++) {
    for (let x = 0; x < after.w; x++) {
      const i = (y * after.w + x) * 3;
      const a = after.rgb,
        b = before.rgb;
      if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
      changed++;
      const cx = canvas.left + (x + 0.5) / dpr,
        cy = canvas.top + (y + 0.5) / dpr;
      if (cx < 0 || cy < 0 || cx >= viewport.width || cy >= viewport.height) continue;
      if (dialogs.some((d) => cx >= d.left && cx < d.right && cy >= d.top && cy < d.bottom)) continue;
      seen++;
    }
  }
  return { changed, share: changed ? seen / changed : 0 };
}

// Where the client's canvas and the shown dialogs are in the viewport (CSS
// pixels), and what the viewport holds.
function boxesNow(sel) {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  return {
    canvas: box(document.querySelector(sel)),
    dpr: devicePixelRatio,
    viewport: { width: innerWidth, height: innerHeight },
    dialogs: [...document.querySelectorAll('.vib-dialog:not([hidden])')].map(box),
  };
}

// The boxes of a dialog's controls and pictures, and of the dialog itself.
function partsOf(page, name) {
  return s.windowNamed(page, name).evaluate((w) => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return {
        what: e.getAttribute('aria-label') || e.textContent.trim() || e.className,
        left: r.left,
        top: r.top,
        right: r.right,
        bottom: r.bottom,
      };
    };
    return {
      whole: box(w),
      parts: [...w.querySelectorAll('.vib-body > :not(.vib-group):not(.vib-text)')]
        .filter((e) => e.getClientRects().length)
        .map(box),
    };
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Drags the X period's thumb a third of its groove to the right.
async function dragPeriod(page) {
  const bar = page.getByRole('slider', { name: 'X Axis Period', exact: true });
  const thumb = await bar.locator('.vib-thumb').boundingBox();
  const groove = await bar.locator('.vib-track').boundingBox();
  const y = thumb.y + thumb.height / 2;
  await page.mouse.move(thumb.x + thumb.width / 2, y);
  await page.mouse.down();
  await page.mouse.move(thumb.x + thumb.width / 2 + groove.width / 3, y, { steps: 4 });
  await page.mouse.up();
  await s.settle(page);
}

// How far the page must scroll down to show the button named `name` whole
// (CSS pixels; 0: it is in view, the page not scrolled).
async function belowScreen(page, name) {
  const b = page.getByRole('button', { name, exact: true });
  return b.evaluate((e) => {
    const r = e.getBoundingClientRect();
    return Math.max(Math.ceil(r.bottom - innerHeight), 0) + document.getElementById('desktop').scrollTop;
  });
}

test('on touch screens the plot a drag changes stays in view beside or above the dialogs', async (t) => {
  if (s.skips(t, 'touch', 'narrow')) return;
  // width, height, device scale, and whether OK is reached without
  // scrolling with the parameters dialog alone (not on a landscape phone,
  // where its finger-sized rows are taller than the screen) and OK and Play
  // with both dialogs (not on a phone, where the two together are taller
  // than the screen: the one opened last stands beside or below the plot,
  // the other below it past the page's edge)
  for (const [width, height, scale, alone, both] of [
    [360, 640, 3, true, false],
    [390, 844, 3, true, false],
    [412, 915, 2.625, true, false],
    [915, 412, 2.625, false, false],
    [768, 1024, 2, true, true],
    [1024, 768, 2, true, true],
    [1280, 800, 1, true, true],
  ]) {
    const where = `${width} x ${height} at ${scale}`;
    const { context, page, errors } = await s.open(env.browser, env.server.url, {
      width,
      height,
      deviceScaleFactor: scale,
      touch: true,
    });
    try {
      await page.keyboard.press('F6');
      await s.settle(page);
      const before = await s.canvasRgb(page, client);
      await dragPeriod(page);
      const after = await s.canvasRgb(page, client);
      const seen = visibleShare(before, after, await page.evaluate(boxesNow, client));
      t.diagnostic(`${where}: ${(seen.share * 100).toFixed(1)} % of ${seen.changed} changed plot pixels seen`);
      assert.ok(seen.changed > 0, `${where}: the drag changed the plot`);
      assert.ok(seen.share >= 0.9, `${where}: ${(seen.share * 100).toFixed(1)} % of the changed plot seen`);
      const below = await belowScreen(page, 'OK');
      t.diagnostic(`${where}: OK ${below} px below the screen, the parameters dialog alone`);
      if (alone) assert.equal(below, 0, `${where}: OK reached without scrolling`);

      await page.keyboard.press('F5');
      await s.settle(page);
      const parms = await partsOf(page, PARMS),
        anim = await partsOf(page, ANIM);
      const covered = [
        ...parms.parts.filter((p) => overlaps(p, anim.whole)).map((p) => `${p.what} of the parameters`),
        ...anim.parts.filter((p) => overlaps(p, parms.whole)).map((p) => `${p.what} of the animation`),
      ];
      assert.deepEqual(covered, [], `${where}: parts one dialog covers of the other`);
      const ok = await belowScreen(page, 'OK'),
        play = await belowScreen(page, 'Play');
      t.diagnostic(`${where}: OK ${ok} px and Play ${play} px below the screen`);
      if (both) assert.deepEqual([ok, play], [0, 0], `${where}: OK and Play reached without scrolling`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});
