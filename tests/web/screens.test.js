// SPDX-License-Identifier: MIT
// The page on any screen: phones and tablets in either orientation, a page
// that shrinks while open, and a device scale that changes under the plot
// (zoom, another monitor). Every control stays on the page and is large
// enough for a finger, the page never scrolls sideways, the plot is the
// reference plot at the device size it is shown at, and the dialogs and the
// weight are those of a page loaded at that scale.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const client = '.vib-frame .vib-client';
const PARMS = 'Damped Oscillation Parameters';
const ANIM = 'Oscillation Animation';

// The parts of the shown windows a finger aims at.
const TARGETS = [
  '.vib-titlebar button',
  '.vib-menubar > .vib-menuitem',
  '.vib-dropdown .vib-menuitem',
  '.vib-grip',
  '.vib-button',
  '.vib-check',
  '.vib-arrow',
  '.vib-thumb',
].join(', ');

// Every shown control of every shown window and where it lies on the
// desktop's scrolled area, with how far the desktop scrolls each way.
function layout(targets) {
  const desktop = document.getElementById('desktop');
  const d = desktop.getBoundingClientRect();
  const parts = [];
  for (const w of document.querySelectorAll('.vib-window:not([hidden])')) {
    for (const e of [w, ...w.querySelectorAll('*')]) {
      if (!e.getClientRects().length || e.closest('[hidden]')) continue;
      const r = e.getBoundingClientRect();
      parts.push({
        what:
          (e.getAttribute('aria-label') || e.className || e.tagName) +
          ' in ' +
          (w.getAttribute('aria-label') || 'a window'),
        target: e.matches(targets),
        left: r.left - d.left + desktop.scrollLeft,
        top: r.top - d.top + desktop.scrollTop,
        right: r.right - d.left + desktop.scrollLeft,
        bottom: r.bottom - d.top + desktop.scrollTop,
        width: r.width,
        height: r.height,
        // Of an element that shows text of its own: its size.
        font: [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())
          ? parseFloat(getComputedStyle(e).fontSize)
          : 0,
      });
    }
  }
  return {
    parts,
    width: desktop.clientWidth,
    scrollWidth: desktop.scrollWidth,
    scrollHeight: desktop.scrollHeight,
  };
}

// Nothing lies beside the page or above it, and what lies below it can be
// scrolled to; on a touch screen every target is at least 24 x 24, no text
// is under 12 CSS pixels, and the close box stands apart from its
// neighbour.
async function assertFits(page, where, touch) {
  const l = await page.evaluate(layout, TARGETS);
  assert.ok(l.parts.length > 0, `${where}: windows shown`);
  assert.ok(l.scrollWidth <= l.width, `${where}: the page scrolls sideways (${l.scrollWidth} > ${l.width})`);
  const off = l.parts.filter(
    (p) => p.left < -0.5 || p.top < -0.5 || p.right > l.width + 0.5 || p.bottom > l.scrollHeight + 0.5,
  );
  assert.deepEqual(
    off.map((p) => `${p.what} at ${p.left},${p.top} to ${p.right},${p.bottom}`),
    [],
    `${where}: controls off the page`,
  );
  if (!touch) return;
  const small = l.parts.filter((p) => p.target && (p.width < 24 || p.height < 24));
  assert.deepEqual(
    small.map((p) => `${p.what}: ${p.width} x ${p.height}`),
    [],
    `${where}: targets under 24 x 24`,
  );
  const tiny = l.parts.filter((p) => p.font > 0 && p.font < 12);
  assert.deepEqual(
    tiny.map((p) => `${p.what}: ${p.font} px`),
    [],
    `${where}: text under 12 pixels`,
  );
  const gaps = await page.evaluate(() =>
    [...document.querySelectorAll('.vib-window:not([hidden]) .vib-close')]
      .filter((c) => c.previousElementSibling && c.previousElementSibling.tagName === 'BUTTON')
      .map((c) => c.getBoundingClientRect().left - c.previousElementSibling.getBoundingClientRect().right),
  );
  assert.ok(
    gaps.every((g) => g >= 8),
    `${where}: the close box within ${Math.min(...gaps)} px of its neighbour`,
  );
}

async function plotIsReference(page, where) {
  const shown = await s.canvasRgb(page, client);
  assert.ok(shown.w > 0 && shown.h > 0, `${where}: a plot of some size`);
  // Lines are as wide as the screen's scale asks, the reference's too.
  const scale = await page.evaluate(() => devicePixelRatio);
  s.assertSamePicture(shown, s.plotref(shown.w, shown.h, ['--scale', String(scale)]), where);
  return shown;
}

// Opens both dialogs by the keyboard.
async function openEverything(page) {
  if (!(await s.windowNamed(page, PARMS).isVisible())) await page.keyboard.press('F6');
  await page.keyboard.press('F5');
  await s.settle(page);
  assert.ok(
    (await s.windowNamed(page, PARMS).isVisible()) && (await s.windowNamed(page, ANIM).isVisible()),
    'both dialogs shown',
  );
}

test('phones and tablets, with both dialogs and the File menu open', async (t) => {
  if (s.skips(t, 'touch')) return;
  // width, height, device scale: on a touch screen the main window opens
  // on the whole page, not maximised, for the dialogs to take their share
  for (const [width, height, scale] of [
    [320, 568, 2],
    [360, 640, 3],
    [640, 360, 1],
    [412, 915, 2.625],
    [915, 412, 2.625],
    [768, 1024, 2],
    [1024, 768, 2],
    [1366, 768, 1],
    [1920, 1080, 2],
  ]) {
    const where = `${width} x ${height} at scale ${scale}`;
    const { context, page, errors } = await s.open(env.browser, env.server.url, {
      width,
      height,
      deviceScaleFactor: scale,
      touch: true,
    });
    try {
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true, `${where}: a finger`);
      const frame = page.locator('.vib-frame');
      assert.equal(await frame.evaluate((e) => e.classList.contains('vib-maximised')), false, `${where}: maximised`);
      const box = await frame.boundingBox();
      assert.ok(
        box.x === 0 && box.y === 0 && Math.abs(box.width - width) < 1 && Math.abs(box.height - height) < 1,
        `${where}: the main window on the whole page: ${JSON.stringify(box)}`,
      );
      await plotIsReference(page, `${where}: the first plot`);

      // A bar works by touch alone: a tap on its right arrow moves it.
      await page.keyboard.press('F6');
      await s.settle(page);
      const period = page.getByRole('slider', {
        name: 'X Axis Period',
        exact: true,
      });
      await period.locator('.vib-right').tap();
      await s.settle(page);
      assert.equal(await s.barPosition(period), 51, `${where}: a tap on the right arrow`);

      await openEverything(page);
      await page.locator('.vib-frame .vib-menubar > .vib-menuitem', { hasText: 'File' }).tap();
      assert.ok(await page.locator('.vib-dropdown:not([hidden])').isVisible(), `${where}: the File menu opens`);
      await assertFits(page, where, true);
      // A second tap closes the menu. Each window is reached by a tap on its
      // title bar, from the front one back, none hidden under another.
      await page.locator('.vib-frame .vib-menubar > .vib-menuitem', { hasText: 'File' }).tap();
      for (const title of [ANIM, PARMS, 'Vibrelo']) {
        const w = s.windowNamed(page, title);
        await w.locator('.vib-title').tap();
        assert.ok(
          await w.evaluate((e) => e.classList.contains('vib-active')),
          `${where}: a tap on ${title} activates it`,
        );
      }
      // The About box, over everything, fits as well.
      await page.locator('.vib-frame .vib-menubar > .vib-menuitem', { hasText: 'File' }).tap();
      await page.locator('.vib-dropdown .vib-menuitem', { hasText: 'About' }).tap();
      await s.settle(page);
      const about = page.locator('.vib-dialog:not([hidden])', {
        hasText: 'The Vibrelo developers',
      });
      assert.ok(await about.isVisible(), `${where}: the About box`);
      await assertFits(page, `${where}, with the About box`, true);
      await about.getByRole('button', { name: 'Thanks!' }).tap();
      await s.settle(page);
      assert.equal(await about.count(), 0, `${where}: the About box is dismissed by a tap`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

// Waits until the page has its new size and has handled its resize event,
// which the browser fires before the next frame's animation callbacks.
async function seenResize(page, width, height) {
  await s.waitFor(page, ([w, h]) => innerWidth === w && innerHeight === h, `a page of ${width} x ${height}`, [
    width,
    height,
  ]);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

test('a page that shrinks and turns while open fits again', async (t) => {
  if (s.skips(t, 'touch')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 1366,
    height: 768,
    touch: true,
  });
  try {
    await openEverything(page);
    await assertFits(page, 'at 1366 x 768', true);
    for (const [width, height] of [
      [360, 640],
      [640, 360],
      [1366, 768],
    ]) {
      await page.setViewportSize({ width, height });
      await seenResize(page, width, height);
      await s.settle(page);
      await assertFits(page, `shrunk to ${width} x ${height}`, true);
      await plotIsReference(page, `the plot at ${width} x ${height}`);
    }
    // Once the page is wide enough, a dialog narrowed to fit has its own
    // width back.
    const dialog = await s.windowNamed(page, PARMS).locator('.vib-body').boundingBox();
    const laidOut = await page.evaluate(() =>
      document.querySelector('.vib-dialog').style.getPropertyValue('--vib-font'),
    );
    assert.equal(laidOut, '', "the dialog font is the page's again");
    assert.ok(dialog.width > 400, `the parameters dialog is as wide as it was laid out: ${dialog.width}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('maximised and restored on a phone, the main window stays on the page', async (t) => {
  if (s.skips(t, 'touch')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 360,
    height: 640,
    touch: true,
  });
  try {
    await page.getByRole('button', { name: 'Maximise' }).tap();
    await s.settle(page);
    assert.equal(await page.locator('.vib-frame').evaluate((e) => e.classList.contains('vib-maximised')), true);
    await assertFits(page, 'maximised', true);
    await plotIsReference(page, 'the maximised plot');
    await page.getByRole('button', { name: 'Restore' }).tap();
    await s.settle(page);
    assert.equal(await page.locator('.vib-frame').evaluate((e) => e.classList.contains('vib-maximised')), false);
    await assertFits(page, 'restored', true);
    await plotIsReference(page, 'the restored plot');
    // A dialog that opens takes its share of the screen, out of the
    // maximised state.
    await page.getByRole('button', { name: 'Maximise' }).tap();
    await page.keyboard.press('F6');
    await s.settle(page);
    assert.equal(await page.locator('.vib-frame').evaluate((e) => e.classList.contains('vib-maximised')), false);
    const frame = await page.locator('.vib-frame').boundingBox(),
      dialog = await s.windowNamed(page, PARMS).boundingBox();
    assert.ok(
      frame.y + frame.height <= dialog.y + 1,
      `the dialog below the plot: ${frame.y + frame.height} > ${dialog.y}`,
    );
    await assertFits(page, 'with the dialog', true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// Sets the device scale (and the page's size in CSS pixels) of an open page,
// as zoom or a move to another monitor does.
async function rescale(context, page, width, height, deviceScaleFactor) {
  if (!s.engineCan.cdp) {
    await s.rescale(page, width, height, deviceScaleFactor);
  } else {
    // The override lasts as long as its session: the page's, until it closes.
    // Chromium's emulation tells the page of a new scale only with a new
    // viewport, so the page is a pixel narrower for a moment.
    const cdp = await context.newCDPSession(page);
    for (const w of [width - 1, width]) {
      await cdp.send('Emulation.setDeviceMetricsOverride', {
        width: w,
        height,
        deviceScaleFactor,
        mobile: false,
      });
    }
  }
  await s.waitFor(page, (dpr) => devicePixelRatio === dpr, `the scale ${deviceScaleFactor}`, deviceScaleFactor);
}

test('a new device scale under the open page redraws the plot in the new device pixels', async (t) => {
  if (s.skips(t, 'rescale')) return;
  // from scale, to scale, and the page's CSS size after (zoom shrinks it)
  for (const [from, to, width, height] of [
    [1, 2, 1280, 900],
    [3, 1, 1280, 900],
    [1, 3, 426, 300],
    [1, 4, 320, 225],
    [2, 0.5, 2560, 1800],
  ]) {
    const where = `from scale ${from} to ${to} at ${width} x ${height}`;
    const { context, page, errors } = await s.open(env.browser, env.server.url, { deviceScaleFactor: from });
    try {
      const before = await page.locator(client).boundingBox();
      await rescale(context, page, width, height, to);
      await s.waitFor(
        page,
        (sel) => {
          const c = document.querySelector(sel);
          return Math.abs(c.width - c.getBoundingClientRect().width * devicePixelRatio) < 1;
        },
        `${where}: a canvas of the new device pixels`,
        client,
      );
      await s.settle(page);
      const shown = await plotIsReference(page, where);
      const box = await page.locator(client).boundingBox();
      if (width >= 646) {
        assert.deepEqual([box.width, box.height], [before.width, before.height], `${where}: the same size on the page`);
        assert.deepEqual([shown.w, shown.h], [640 * to, 480 * to], `${where}: device pixels`);
      } else {
        // A page too small for the window: the main window takes the page.
        assert.ok(
          box.width <= width && box.height <= height,
          `${where}: the plot within the page: ${box.width} x ${box.height}`,
        );
      }
      await assertFits(page, where, false);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

// What the open dialogs show: each one's size and every part's box in it
// (CSS pixels, to a thousandth: an engine that lays out in fractions of a
// pixel may miss a box's edge by a float's last digits), and the weight's
// canvas.
async function dialogsShown(page) {
  const layout = await page.evaluate(() => {
    const px = (v) => Math.round(v * 1000) / 1000;
    const out = {};
    for (const w of document.querySelectorAll('.vib-dialog:not([hidden])')) {
      const body = w.querySelector('.vib-body'),
        b = body.getBoundingClientRect();
      const parts = [];
      for (const e of body.querySelectorAll('*')) {
        if (!e.getClientRects().length) continue;
        const r = e.getBoundingClientRect();
        parts.push(
          `${e.getAttribute('aria-label') || e.className} at ${px(r.left - b.left)},${px(r.top - b.top)} ` +
            `${px(r.width)} x ${px(r.height)}`,
        );
      }
      out[w.getAttribute('aria-label')] = {
        size: `${px(b.width)} x ${px(b.height)}`,
        parts,
      };
    }
    return out;
  });
  return { layout, weight: await s.canvasRgb(page, '.vib-dialog canvas') };
}

async function step(page, times) {
  for (let n = 0; n < times; n++) {
    await page.getByRole('button', { name: 'Step', exact: true }).click();
    await s.settle(page);
  }
}

test('a new device scale lays the open dialogs out anew and draws the weight in the new device pixels', async (t) => {
  if (s.skips(t, 'rescale')) return;
  // from scale, to scale; steps of the animation before and after the change
  for (const [from, to, before, after] of [
    [1, 2, 3, 2],
    [3, 1, 4, 0],
    [1, 1.5, 0, 5],
  ]) {
    const where = `from scale ${from} to ${to}`;
    // The reference: a page loaded at the new scale, as far into the run.
    const fresh = await s.open(env.browser, env.server.url, {
      deviceScaleFactor: to,
    });
    let want;
    try {
      await openEverything(fresh.page);
      await step(fresh.page, before + after);
      want = await dialogsShown(fresh.page);
      assert.deepEqual(fresh.errors, []);
    } finally {
      await fresh.context.close();
    }

    const { context, page, errors } = await s.open(env.browser, env.server.url, { deviceScaleFactor: from });
    try {
      await openEverything(page);
      await step(page, before);
      await rescale(context, page, 1280, 900, to);
      await s.waitFor(
        page,
        () => {
          const c = document.querySelector('.vib-dialog canvas');
          return Math.abs(c.width - c.getBoundingClientRect().width * devicePixelRatio) < 1;
        },
        `${where}: a weight of the new device pixels`,
      );
      await s.settle(page);
      await step(page, after);
      const shown = await dialogsShown(page);
      assert.deepEqual(shown.layout, want.layout, `${where}: the dialogs laid out as at that scale`);
      s.assertSamePicture(shown.weight, want.weight, `${where}: the weight`);
      await assertFits(page, where, false);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

test('a dialog stays in front of the window that owns it when that window is clicked', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('F6');
    await s.settle(page);
    const dialog = s.windowNamed(page, PARMS);
    const d = await dialog.boundingBox();
    const plot = await page.locator(client).boundingBox();
    // A point of the plot the dialog does not cover, and one it does.
    await page.mouse.click(plot.x + 5, plot.y + plot.height - 5);
    await page.locator('.vib-frame .vib-titlebar').click({ position: { x: 5, y: 5 } });
    await s.settle(page);
    const inFront = await page.evaluate(
      ([x, y]) => !!document.elementFromPoint(x, y).closest('.vib-dialog'),
      [d.x + d.width / 2, d.y + d.height / 2],
    );
    assert.ok(inFront, 'the dialog is in front of the main window');
    assert.ok(
      await page.locator('.vib-frame').evaluate((e) => e.classList.contains('vib-active')),
      'the main window is the active one',
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('an open drop-down stays under its menu item when the page scrolls', async (t) => {
  if (s.skips(t, 'touch')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 640,
    height: 360,
    touch: true,
  });
  try {
    await openEverything(page);
    const file = page.locator('.vib-frame .vib-menubar > .vib-menuitem', {
      hasText: 'File',
    });
    const offset = () =>
      page.evaluate(() => {
        const bar = document.querySelector('.vib-frame .vib-menubar').getBoundingClientRect();
        const item = document.querySelector('.vib-frame .vib-menubar > .vib-menuitem').getBoundingClientRect();
        const drop = document.querySelector('.vib-dropdown:not([hidden])').getBoundingClientRect();
        return [drop.left - item.left, drop.top - bar.bottom];
      });
    await page.evaluate(() => {
      document.getElementById('desktop').scrollTop = 0;
    });
    await file.tap();
    assert.deepEqual(await offset(), [0, 0], 'opened under its item');
    const scrolled = await page.evaluate(() => {
      const desktop = document.getElementById('desktop');
      desktop.scrollTop = desktop.scrollHeight;
      return desktop.scrollTop;
    });
    assert.ok(scrolled > 0, 'the page scrolls with both dialogs open');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
    assert.deepEqual(await offset(), [0, 0], 'after the page scrolled');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a dialog too wide for a phone is narrowed by the core: its text shrinks, its picture keeps its shape at its shown size', async (t) => {
  if (s.skips(t, 'touch', 'narrow')) return;
  // The animation dialog and its weight at a page wide enough, then on a
  // folded phone too narrow for it.
  const seen = [];
  for (const [width, height, scale] of [
    [1366, 768, 1],
    [280, 653, 3],
  ]) {
    const { context, page, errors } = await s.open(env.browser, env.server.url, {
      width,
      height,
      deviceScaleFactor: scale,
      touch: true,
    });
    try {
      await page.keyboard.press('F5');
      await s.settle(page);
      const dialog = s.windowNamed(page, ANIM);
      assert.ok(await dialog.isVisible(), `${width}: the animation dialog`);
      const got = await dialog.evaluate((d) => {
        const c = d.querySelector('canvas');
        const r = c.getBoundingClientRect();
        return {
          width: d.offsetWidth,
          page: document.getElementById('desktop').clientWidth,
          font: parseFloat(getComputedStyle(d).fontSize),
          canvas: [c.width, c.height],
          shown: [r.width * devicePixelRatio, r.height * devicePixelRatio],
        };
      });
      assert.ok(got.width <= got.page, `${width}: the dialog fits the page (${got.width} > ${got.page})`);
      // Drawn at the size it is shown at, one device pixel to a pixel.
      assert.ok(
        Math.abs(got.canvas[0] - got.shown[0]) <= 1 && Math.abs(got.canvas[1] - got.shown[1]) <= 1,
        `${width}: the weight's canvas ${got.canvas} shown at ${got.shown}`,
      );
      seen.push(got);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
  const [wide, narrow] = seen;
  assert.ok(narrow.font < wide.font, `the narrowed dialog's text shrinks: ${narrow.font} px from ${wide.font} px`);
  const shape = (g) => g.canvas[0] / g.canvas[1];
  assert.ok(
    Math.abs(shape(narrow) / shape(wide) - 1) < 0.05,
    `the weight keeps its shape: ${narrow.canvas} against ${wide.canvas}`,
  );
  // At three device pixels to one, narrowed: fewer than three times as many.
  assert.ok(narrow.canvas[0] < wide.canvas[0] * 3, 'the weight is drawn smaller, not scaled by the page');
});
