// SPDX-License-Identifier: MIT
// What a screen reader learns of the page, read from Chromium's own
// accessibility tree: every control has the name the desktop program gives
// it, read-outs are described by their row and announced when they change,
// the plot is a named picture, and axe-core finds no violation in any of the
// program's windows.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const axeScript = require.resolve('axe-core/axe.min.js');

const env = s.shared();

async function tree(context, page) {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role && n.role.value,
    name: n.name ? n.name.value : '',
    description: n.description ? n.description.value : '',
    live: (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite')
  }));
}

function names(nodes, role) {
  return nodes.filter((n) => n.role === role).map((n) => n.name);
}

test('the accessible names, descriptions and live read-outs', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('F6');
    await page.keyboard.press('F5');
    await s.settle(page);
    const nodes = await tree(context, page);

    assert.deepEqual(names(nodes, 'scrollbar'), [
      'X Axis Period', 'X Axis Mass', 'X Axis Damping', 'X Axis Phase',
      'Y Axis Period', 'Y Axis Mass', 'Y Axis Damping', 'Y Axis Phase'
    ]);
    const buttons = names(nodes, 'button');
    for (const b of ['OK', 'Cancel', 'Copy Down', 'Copy Up', 'Play', 'Stop', 'Rewind', 'Step']) {
      assert.ok(buttons.includes(b), `a button named ${b} among ${buttons.join(', ')}`);
    }
    assert.deepEqual(names(nodes, 'checkbox'), ['Sync X & Y']);
    assert.deepEqual(names(nodes, 'menuitem').slice(0, 3), ['File', 'F5=Animate', 'F6=Parms']);

    const pictures = nodes.filter((n) => n.role === 'image');
    assert.deepEqual(pictures.map((n) => n.name), ['Oscillation plot', 'Weight'], 'the plot and the animation');
    assert.match(pictures[0].description, /^Displacement of the X axis \(dark red\) and the Y axis \(dark blue\)/);
    assert.ok(names(nodes, 'dialog').includes('Damped Oscillation Parameters'));
    assert.ok(names(nodes, 'dialog').includes('Oscillation Animation'));

    // Read-outs: their row describes them, and their changes are announced.
    const period = nodes.find((n) => n.description === 'X Axis Period' && n.role !== 'scrollbar');
    assert.ok(period, 'the X period read-out is described by its row');
    assert.ok(period.live, 'and is a live region');
    const time = nodes.find((n) => n.description === 'Current Time');
    assert.ok(time && time.live, 'the time read-out is live');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the About box is a modal dialog known by its first line', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('Alt+f');
    await page.keyboard.press('b');
    await s.settle(page);
    const about = page.getByRole('dialog', { name: 'Vibrelo' });
    assert.equal(await about.getAttribute('aria-modal'), 'true');
    assert.deepEqual(names(await tree(context, page), 'button'), ['Thanks!'], 'only the About box is reachable');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// axe-core's findings on the page as it stands, its experimental rules
// included: "rule: element, element" for each rule broken.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: axeScript });
  return page.evaluate(async () => {
    const rules = {};
    for (const r of window.axe.getRules(['experimental'])) rules[r.ruleId] = { enabled: true };
    const result = await window.axe.run(document, { rules });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

test('axe-core finds no violation in any window the program shows', async () => {
  // axe waits on the page's own timers, so the page keeps the browser's clock.
  const { context, page, errors } = await s.open(env.browser, env.server.url, { clock: false });
  try {
    const states = [
      ['the main window alone', []],
      ['the File menu open', ['Alt+f']],
      ['both dialogs open', ['Escape', 'F6', 'F5']],
      ['the About box open', ['Escape', 'Escape', 'Alt+f', 'b']]
    ];
    for (const [what, keys] of states) {
      for (const k of keys) {
        await page.keyboard.press(k);
        await s.settle(page);
      }
      assert.deepEqual(await axeViolations(page), [], what);
      if (what === 'the File menu open') {
        // Each row is named by what it shows, its key after its text.
        assert.deepEqual(names(await tree(context, page), 'menuitem'), ['File', 'F5=Animate', 'F6=Parms', 'Exit F3', 'About']);
      }
    }
    assert.ok(await page.locator('.vib-dialog:not([hidden])', { hasText: 'The Vibrelo developers' }).isVisible(),
      'the About box was open for the last look');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the main window takes the keyboard at load, and keeps it when a dialog goes', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const focusIn = () => page.evaluate(() => {
      const w = document.activeElement && document.activeElement.closest('.vib-window');
      return w ? w.getAttribute('aria-label') : document.activeElement.tagName;
    });
    assert.match(await focusIn(), / - Vibrelo$/, 'the main window holds the focus, with no click');
    await page.keyboard.press('F6');
    await s.settle(page);
    assert.equal(await focusIn(), 'Damped Oscillation Parameters');
    await page.keyboard.press('Escape');
    await s.settle(page);
    assert.match(await focusIn(), / - Vibrelo$/, 'the focus goes back to the main window, not to the page');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The row's read-out of the bar named `bar`: the digits it shows.
function readout(page, bar) {
  return page.evaluate((name) => {
    const e = [...document.querySelectorAll('.vib-dialog .vib-text')].find((t) => t.getAttribute('aria-description') === name);
    return e ? e.textContent.trim() : null;
  }, bar);
}

test('the keyboard alone reaches every bar from load; a bar says its value, the plot what it shows', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  const step = async (key) => {
    await page.keyboard.press(key);
    await s.settle(page);
    // Past the quiet gap after which a reader hears the latest texts.
    await s.runFor(page, 1000);
    await s.settle(page);
  };
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return {
      role: e.getAttribute('role'), name: e.getAttribute('aria-label') || e.textContent,
      now: Number(e.getAttribute('aria-valuenow')), text: e.getAttribute('aria-valuetext')
    };
  });
  const plotDescription = async () => (await tree(context, page)).find((n) => n.name === 'Oscillation plot').description;
  try {
    // The words each bar's value is heard in: its read-out's digits, then the unit.
    const units = {
      'X Axis Period': ' seconds', 'X Axis Mass': '', 'X Axis Damping': '', 'X Axis Phase': ' radians',
      'Y Axis Period': ' seconds', 'Y Axis Mass': '', 'Y Axis Damping': '', 'Y Axis Phase': ' radians'
    };
    await step('F6');
    const reached = [];
    const first = await focused();
    for (let i = 0; i < 40; i++) {
      const f = await focused();
      if (f.role === 'scrollbar' && !reached.includes(f.name)) {
        reached.push(f.name);
        assert.equal(f.text, (await readout(page, f.name)) + units[f.name], `${f.name} says its value`);
        const plotBefore = await plotDescription();
        await step('ArrowRight');
        const moved = await focused();
        assert.equal(moved.name, f.name, 'Right keeps the focus on the bar');
        assert.ok(moved.now > f.now, `Right moves ${f.name} (${f.now} to ${moved.now})`);
        assert.notEqual(moved.text, f.text, `${f.name}'s value follows`);
        assert.equal(moved.text, (await readout(page, f.name)) + units[f.name], `${f.name} says its new value`);
        assert.notEqual(await plotDescription(), plotBefore, `the plot's description follows ${f.name}`);
      }
      await step('Tab');
      const next = await focused();
      if (next.name === first.name && next.role === first.role) break;
    }
    assert.deepEqual(reached, Object.keys(units), 'Tab reaches the eight bars in the dialog\'s order');

    // The bar the keyboard reached marks its thumb; after a click, none does.
    const mark = () => page.evaluate(() => {
      const t = document.activeElement.querySelector('.vib-thumb');
      return t ? getComputedStyle(t, '::after').borderTopStyle : 'no thumb';
    });
    while ((await focused()).role !== 'scrollbar') await step('Tab');
    assert.equal(await mark(), 'dotted', 'a bar reached by Tab shows its focus');
    await page.locator('.vib-dialog .vib-scroll .vib-right').first().click();
    await s.settle(page);
    assert.equal((await focused()).role, 'scrollbar');
    assert.equal(await mark(), 'none', 'after a click the focus mark waits for a key');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the time and whether the weight plays are heard, no more often than a reader can follow', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  const run = async (ms, each = ms) => {
    for (let t = 0; t < ms; t += each) {
      await s.runFor(page, each);
      await s.settle(page);
    }
  };
  // What a reader hears of the time read-out and of the weight: the live
  // region of each, and the weight's description, through the tree.
  const heard = async () => {
    const nodes = await tree(context, page);
    const time = nodes.find((n) => n.description === 'Current Time');
    const weight = nodes.find((n) => n.role === 'image' && n.name === 'Weight');
    const timeText = await page.evaluate(() => {
      const e = [...document.querySelectorAll('.vib-dialog [aria-live="polite"]')].find((t) => t.getAttribute('aria-description') === 'Current Time');
      return e ? e.textContent.trim() : null;
    });
    return { time: timeText, live: !!(time && time.live), weight: weight ? weight.description : '' };
  };
  try {
    await page.keyboard.press('F5');
    await s.settle(page);
    await run(1000);
    let h = await heard();
    assert.equal(h.time, '0.0000 seconds', 'the time is heard with its unit');
    assert.ok(h.live, 'as a live region');
    assert.match(h.weight, /^Stopped at 0\.0000 seconds\./);

    // Play (the focus starts on it): each tick rewrites the digits, and the
    // reader hears of them only once per quiet gap.
    await page.keyboard.press('Enter');
    await s.settle(page);
    await page.evaluate(() => {
      window.heardChanges = 0;
      window.shownChanges = 0;
      const count = (e, key) => new MutationObserver(() => { window[key]++; }).observe(e, { childList: true, characterData: true, subtree: true });
      const time = (sel) => [...document.querySelectorAll(sel)].find((t) => t.getAttribute('aria-description') === 'Current Time');
      count(time('.vib-dialog .vib-text'), 'shownChanges');
      count(time('.vib-dialog .vib-spoken'), 'heardChanges');
    });
    const ms = 2000;
    await run(ms, 50);
    const changes = await page.evaluate(() => [window.shownChanges, window.heardChanges]);
    assert.ok(changes[0] >= 30, `the digits follow the ticks (${changes[0]} changes)`);
    assert.ok(changes[1] >= 2 && changes[1] <= ms / 400 + 1, `the reader hears of the time now and then (${changes[1]} changes)`);
    h = await heard();
    assert.match(h.weight, /^Playing, at \d+\.\d{4} seconds\.$/, 'the weight says it plays');

    // Stop (Tab from Play): the weight says where it stands.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await s.settle(page);
    await run(1000);
    h = await heard();
    assert.match(h.weight, /^Stopped at \d+\.\d{4} seconds\. The weight stands /);
    assert.match(h.time, /^\d+\.\d{4} seconds$/);
    assert.notEqual(h.time, '0.0000 seconds');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
