// SPDX-License-Identifier: MIT
// A reload keeps the program's state: the parameters the plot shows (an
// open dialog's unconfirmed ones among them), which dialogs are open and the
// animation's time come back in the same tab, kept in its session storage; a
// new tab, an ended run and a spoilt record start as new.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const client = '.vib-frame .vib-client';
const parmsTitle = 'Damped Oscillation Parameters';
const animTitle = 'Oscillation Animation';

async function press(page, key) {
  await page.keyboard.press(key);
  await s.settle(page);
}

// The time read-out's digits, as they are seen.
async function timeShown(page) {
  return (await s.windowNamed(page, animTitle).locator('.vib-text[aria-hidden="true"]').textContent()).trim();
}

// What a user sees of the program's state: the plot, the X period bar, the
// Sync box, the time, and which dialogs show.
async function state(page) {
  const parms = await s.windowNamed(page, parmsTitle).isVisible();
  const anim = await s.windowNamed(page, animTitle).isVisible();
  return {
    parms,
    anim,
    period: parms ? await s.barPosition(page.getByRole('slider', { name: 'X Axis Period', exact: true })) : null,
    sync: parms ? await page.getByRole('checkbox', { name: /Sync/ }).getAttribute('aria-checked') : null,
    time: anim ? await timeShown(page) : null,
  };
}

async function reload(page) {
  await page.reload();
  await s.waitFor(page, s.shows.running, 'the first plot after the reload');
  await s.settle(page);
}

// The program with the X period moved three steps (unconfirmed), Sync X & Y
// checked and the animation one step on, both dialogs open.
async function changed(page) {
  await press(page, 'F6');
  const period = page.getByRole('slider', { name: 'X Axis Period', exact: true });
  for (let i = 0; i < 3; i++) {
    await period.locator('.vib-right').click();
    await s.settle(page);
  }
  await page.getByRole('checkbox', { name: /Sync/ }).click();
  await s.settle(page);
  await press(page, 'F5');
  await page.getByRole('button', { name: 'Step', exact: true }).click();
  await s.settle(page);
}

test('a reload brings back the values shown, both dialogs and the time', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await changed(page);
    const before = await state(page);
    assert.deepEqual(before, { parms: true, anim: true, period: 53, sync: 'true', time: '0.0500' });

    await reload(page);
    assert.deepEqual(await state(page), before);
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480, ['--x', '53,-,-,-']), 'the plot');

    // Cancel in the dialog shown again puts back the plot it first opened with.
    await s.windowNamed(page, parmsTitle).getByRole('button', { name: 'Cancel', exact: true }).click();
    await s.settle(page);
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'after Cancel');
    await reload(page);
    assert.deepEqual(await state(page), { parms: false, anim: true, period: null, sync: null, time: '0.0500' });
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'Cancel kept over a reload');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a new tab, and a run started again after Exit, start as new', async (t) => {
  if (s.skips(t, 'windows')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await changed(page);
    const fresh = { parms: false, anim: false, period: null, sync: null, time: null };

    const tab = await context.newPage();
    await tab.goto(env.server.url);
    await s.waitFor(tab, s.shows.running, 'the first plot in the new tab');
    await s.settle(tab);
    assert.deepEqual(await state(tab), fresh, 'a tab of its own');
    s.assertSamePicture(await s.canvasRgb(tab, client), s.plotref(640, 480), 'the new tab');
    await tab.close();

    await press(page, 'F3');
    await s.waitFor(page, s.shows.ended, 'the end of the run');
    await page.locator('#restart').click();
    await s.waitFor(page, s.shows.running, 'the run started again');
    await s.settle(page);
    assert.deepEqual(await state(page), fresh, 'Exit ended the run and what it kept');
    await reload(page);
    assert.deepEqual(await state(page), fresh);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a record changed in the session storage is ignored', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await changed(page);
    const kept = await page.evaluate(() => Object.keys(sessionStorage).sort());
    assert.deepEqual(kept, [
      'pm.session/Vibrelo/AnimDialog',
      'pm.session/Vibrelo/AnimTime',
      'pm.session/Vibrelo/Axes',
      'pm.session/Vibrelo/ParmsDialog',
    ]);
    // The axes' entry: the X period (bytes 8 to 15) set near the largest
    // double, far past its scale; the parameters dialog's cut short; the
    // time's not hexadecimal.
    await page.evaluate(() => {
      const axes = sessionStorage.getItem('pm.session/Vibrelo/Axes');
      sessionStorage.setItem('pm.session/Vibrelo/Axes', axes.slice(0, 16) + '0000000000c0e07f' + axes.slice(32));
      const parms = sessionStorage.getItem('pm.session/Vibrelo/ParmsDialog');
      sessionStorage.setItem('pm.session/Vibrelo/ParmsDialog', parms.slice(0, -2));
      sessionStorage.setItem('pm.session/Vibrelo/AnimTime', 'not hex at all');
    });
    await reload(page);
    assert.deepEqual(await state(page), { parms: false, anim: true, period: null, sync: null, time: '0.0000' });
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'the plot as new');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
