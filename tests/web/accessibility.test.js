// SPDX-License-Identifier: MIT
// What a screen reader learns of the page, read from Chromium's own
// accessibility tree: every control has the name the desktop program gives
// it, the bars are sliders that say their parameter, read-outs are described
// by their row, the plot is a named picture, the About box is an alert read
// as it opens, only what the reader would not hear by itself is announced,
// and axe-core finds no violation in any of the program's windows.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const axeSource = require('node:fs').readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const env = s.shared();

async function tree(context, page) {
  // An engine without Chromium's tree hands over its own, read through its
  // driver (tests/web/webkit.js).
  if (s.cannot('cdp')) return page.accessibleNodes();
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes
    .filter((n) => !n.ignored)
    .map((n) => ({
      role: n.role && n.role.value,
      name: n.name ? n.name.value : '',
      description: n.description ? n.description.value : '',
      live: (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'),
    }));
}

function names(nodes, role) {
  return nodes.filter((n) => n.role === role).map((n) => n.name);
}

test("the accessible names and descriptions; the only live regions are the windows' announcers", async (t) => {
  if (s.skips(t, 'cdp')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('F6');
    await page.keyboard.press('F5');
    await s.settle(page);
    const nodes = await tree(context, page);

    assert.deepEqual(names(nodes, 'slider'), [
      'X Axis Period',
      'X Axis Mass',
      'X Axis Damping',
      'X Axis Phase',
      'Y Axis Period',
      'Y Axis Mass',
      'Y Axis Damping',
      'Y Axis Phase',
    ]);
    const buttons = names(nodes, 'button');
    for (const b of ['OK', 'Cancel', 'Copy Down', 'Copy Up', 'Play', 'Stop', 'Rewind', 'Step']) {
      assert.ok(buttons.includes(b), `a button named ${b} among ${buttons.join(', ')}`);
    }
    assert.deepEqual(names(nodes, 'checkbox'), ['Sync X & Y']);
    assert.deepEqual(names(nodes, 'menuitem').slice(0, 3), ['File', 'F5=Animate', 'F6=Parms']);

    const pictures = nodes.filter((n) => n.role === 'image');
    assert.deepEqual(
      pictures.map((n) => n.name),
      ['Oscillation plot', 'Weight'],
      'the plot and the animation',
    );
    assert.match(pictures[0].description, /the X axis \(dark red\)/);
    assert.match(pictures[1].description, /^Stopped at 0\.0000 seconds\./);
    assert.ok(names(nodes, 'dialog').includes('Damped Oscillation Parameters'));
    assert.ok(names(nodes, 'dialog').includes('Oscillation Animation'));
    assert.deepEqual(names(nodes, 'alertdialog'), [], 'no dialog with a title is an alert');

    // Read-outs: their row describes them. None is a live region: the bars
    // say their own values, and the time is announced by its window.
    const period = nodes.find((n) => n.description === 'X Axis Period' && n.role !== 'slider');
    assert.ok(period, 'the X period read-out is described by its row');
    const time = nodes.find((n) => n.description === 'Current Time');
    assert.ok(time, 'the time read-out is described by its row');
    assert.equal(
      await page.locator('.vib-spoken[aria-description="Current Time"]').textContent(),
      '0.0000 seconds',
      'and heard with its unit',
    );
    assert.deepEqual(
      nodes.filter((n) => n.live && n.name).map((n) => n.name),
      [],
      'no live region has words',
    );
    // The only live regions are the windows' announcers, which said nothing
    // as the dialogs opened.
    assert.deepEqual(
      await page.evaluate(() =>
        [...document.querySelectorAll('[aria-live]')].map((e) => [
          e.className,
          e.getAttribute('aria-live'),
          e.textContent,
        ]),
      ),
      [
        ['vib-spoken vib-announcer', 'polite', ''],
        ['vib-spoken vib-announcer', 'polite', ''],
        ['vib-spoken vib-announcer', 'polite', ''],
      ],
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the About box is a modal alert known by its first line and described by the others', async (t) => {
  if (s.skips(t, 'cdp')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.keyboard.press('Alt+f');
    await page.keyboard.press('b');
    await s.settle(page);
    const about = page.getByRole('alertdialog', { name: 'Vibrelo' });
    assert.equal(await about.getAttribute('aria-modal'), 'true');
    const nodes = await tree(context, page);
    const alert = nodes.find((n) => n.role === 'alertdialog');
    assert.equal(
      alert.description,
      'Copyright (C) 2026 The Vibrelo developers, vibrelo.org',
      'its text is read as it opens',
    );
    assert.deepEqual(names(nodes, 'button'), ['Thanks!'], 'only the About box is reachable');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Thanks!');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// axe-core's findings on the page as it stands, its experimental rules
// included: "rule: element, element" for each rule broken.
async function axeViolations(page) {
  // Run as the driver's own script: not every engine's driver lifts the
  // page's policy for a script element it adds (bypassCSP).
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(`(() => {\n${axeSource}\n})()`);
  return page.evaluate(async () => {
    const rules = {};
    for (const r of window.axe.getRules(['experimental'])) rules[r.ruleId] = { enabled: true };
    const result = await window.axe.run(document, { rules });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

test('axe-core finds no violation in any window the program shows', async () => {
  // axe waits on the page's own timers, so the page keeps the browser's clock;
  // it comes as a script of the test's, which the page's policy would refuse.
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    clock: false,
    bypassCSP: true,
  });
  try {
    const states = [
      ['the main window alone', []],
      ['the File menu open', ['Alt+f']],
      ['both dialogs open', ['Escape', 'F6', 'F5']],
      ['the About box open', ['Escape', 'Escape', 'Alt+f', 'b']],
    ];
    for (const [what, keys] of states) {
      for (const k of keys) {
        await page.keyboard.press(k);
        await s.settle(page);
      }
      assert.deepEqual(await axeViolations(page), [], what);
      if (what === 'the File menu open' && s.engineCan.cdp) {
        // Each row is named by what it shows, its key after its text.
        assert.deepEqual(names(await tree(context, page), 'menuitem'), [
          'File',
          'F5=Animate',
          'F6=Parms',
          'Exit F3',
          'About',
        ]);
      }
    }
    assert.ok(
      await page
        .locator('.vib-dialog:not([hidden])', {
          hasText: 'The Vibrelo developers',
        })
        .isVisible(),
      'the About box was open for the last look',
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the main window takes the keyboard at load, and keeps it when a dialog goes', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const focusIn = () =>
      page.evaluate(() => {
        const w = document.activeElement && document.activeElement.closest('.vib-window');
        return w ? w.getAttribute('aria-label') : document.activeElement.tagName;
      });
    assert.match(await focusIn(), s.mainTitle, 'the main window holds the focus, with no click');
    await page.keyboard.press('F6');
    await s.settle(page);
    assert.equal(await focusIn(), 'Damped Oscillation Parameters');
    await page.keyboard.press('Escape');
    await s.settle(page);
    assert.match(await focusIn(), s.mainTitle, 'the focus goes back to the main window, not to the page');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The row's read-out of the bar named `bar`: the digits it shows.
function readout(page, bar) {
  return page.evaluate((name) => {
    const e = [...document.querySelectorAll('.vib-dialog .vib-text')].find(
      (t) => t.getAttribute('aria-description') === name,
    );
    return e ? e.textContent.trim() : null;
  }, bar);
}

test('the keyboard alone reaches every bar from load; a bar says its value, the plot what it shows', async (t) => {
  if (s.skips(t, 'cdp')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  const step = async (key) => {
    await page.keyboard.press(key);
    await s.settle(page);
    // Past the quiet gap after which a reader hears the latest texts.
    await s.runFor(page, 1000);
    await s.settle(page);
  };
  const focused = () =>
    page.evaluate(() => {
      const e = document.activeElement;
      return {
        role: e.getAttribute('role'),
        name: e.getAttribute('aria-label') || e.textContent,
        now: Number(e.getAttribute('aria-valuenow')),
        text: e.getAttribute('aria-valuetext'),
      };
    });
  const plotDescription = async () =>
    (await tree(context, page)).find((n) => n.name === 'Oscillation plot').description;
  try {
    // The words each bar's value is heard in: its read-out's digits, then the unit.
    const units = {
      'X Axis Period': ' seconds',
      'X Axis Mass': '',
      'X Axis Damping': '',
      'X Axis Phase': ' radians',
      'Y Axis Period': ' seconds',
      'Y Axis Mass': '',
      'Y Axis Damping': '',
      'Y Axis Phase': ' radians',
    };
    await step('F6');
    const reached = [];
    const first = await focused();
    for (let i = 0; i < 40; i++) {
      const f = await focused();
      if (f.role === 'slider' && !reached.includes(f.name)) {
        reached.push(f.name);
        assert.equal(f.text, (await readout(page, f.name)) + units[f.name], `${f.name} says its value`);
        const plotBefore = await plotDescription();
        await step('ArrowRight');
        const moved = await focused();
        assert.equal(moved.name, f.name, 'Right keeps the focus on the bar');
        assert.ok(moved.now > f.now, `Right moves ${f.name} (${f.now} to ${moved.now})`);
        assert.notEqual(moved.text, f.text, `${f.name}'s value follows`);
        assert.equal(moved.text, (await readout(page, f.name)) + units[f.name], `${f.name} says its new value`);
        // The plot's one sentence gives each axis's period.
        if (f.name.endsWith('Period'))
          assert.notEqual(await plotDescription(), plotBefore, `the plot's description follows ${f.name}`);
      }
      await step('Tab');
      const next = await focused();
      if (next.name === first.name && next.role === first.role) break;
    }
    assert.deepEqual(reached, Object.keys(units), "Tab reaches the eight bars in the dialog's order");

    // The bar the keyboard reached marks its thumb; after a click, none does.
    const mark = () =>
      page.evaluate(() => {
        const t = document.activeElement.querySelector('.vib-thumb');
        return t ? getComputedStyle(t, '::after').borderTopStyle : 'no thumb';
      });
    while ((await focused()).role !== 'slider') await step('Tab');
    assert.equal(await mark(), 'dotted', 'a bar reached by Tab shows its focus');
    await page.locator('.vib-dialog .vib-scroll .vib-right').first().click();
    await s.settle(page);
    assert.equal((await focused()).role, 'slider');
    assert.equal(await mark(), 'none', 'after a click the focus mark waits for a key');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A key, then past the quiet gap after which a reader hears the latest texts.
async function step(page, key) {
  if (key) await page.keyboard.press(key);
  await s.settle(page);
  await s.runFor(page, 1000);
  await s.settle(page);
}

test('each bar is a slider whose value is its parameter; only a bar moved with another is announced', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await s.listen(page);
    await step(page, 'F6');
    const bars = [
      ['X Axis Period', '2.5', '0', '5', '2.5000 seconds'],
      ['X Axis Mass', '1', '0', '3', '1.0000'],
      ['X Axis Damping', '0.8', '0', '8', '0.8000'],
      ['X Axis Phase', '0', '0', '6.283185307', '0.0000 radians'],
      ['Y Axis Period', '2.5', '0', '5', '2.5000 seconds'],
      ['Y Axis Mass', '1', '0', '3', '1.0000'],
      ['Y Axis Damping', '0.8', '0', '8', '0.8000'],
      ['Y Axis Phase', '0', '0', '6.283185307', '0.0000 radians'],
    ];
    const value = (name) =>
      page
        .getByRole('slider', { name, exact: true })
        .evaluate((e) => [
          e.getAttribute('aria-valuenow'),
          e.getAttribute('aria-valuemin'),
          e.getAttribute('aria-valuemax'),
          e.getAttribute('aria-valuetext'),
          e.getAttribute('aria-orientation'),
        ]);
    for (const [name, now, min, max, text] of bars) {
      assert.deepEqual(await value(name), [now, min, max, text, 'horizontal'], name);
    }
    assert.deepEqual(await s.heard(page), [], 'opening the dialog announces nothing');

    // The focused bar speaks its own new value: nothing is announced.
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'X Axis Period');
    await step(page, 'ArrowRight');
    assert.deepEqual(await value('X Axis Period'), ['2.55', '0', '5', '2.5500 seconds', 'horizontal'], 'Right');
    for (const [key, now, text] of [
      ['End', '5', '5.0000 seconds'],
      ['Home', '0', '0.0000 seconds'],
      ['PageDown', '0.5', '0.5000 seconds'],
    ]) {
      await step(page, key);
      assert.deepEqual((await value('X Axis Period')).slice(0, 4), [now, '0', '5', text], key);
    }
    assert.deepEqual(await value('Y Axis Period'), bars[4].slice(1).concat('horizontal'), 'the other axis stays');
    assert.deepEqual(await s.heard(page), [], 'moving the focused bar announces nothing');

    // With Sync, the other axis's bar follows unseen by the reader: it is
    // announced, once, by its name and value.
    await page.getByRole('checkbox', { name: 'Sync X & Y' }).click();
    await step(page);
    assert.deepEqual(await s.heard(page), [], 'checking Sync announces nothing');
    await page.getByRole('slider', { name: 'X Axis Period', exact: true }).focus();
    await step(page, 'ArrowRight');
    assert.deepEqual((await value('X Axis Period')).slice(0, 4), ['0.55', '0', '5', '0.5500 seconds']);
    assert.deepEqual((await value('Y Axis Period')).slice(0, 4), ['0.55', '0', '5', '0.5500 seconds']);
    assert.deepEqual(await s.heard(page), ['Y Axis Period 0.5500 seconds']);
    await step(page);
    assert.deepEqual(await s.heard(page), [], 'and only once');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the plot is described where the reader comes to it, never announced', async (t) => {
  if (s.skips(t, 'cdp')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await s.listen(page);
    const plot = async () => (await tree(context, page)).filter((n) => n.name === 'Oscillation plot');
    const first = (await plot())[0].description;
    assert.ok(first, 'the plot has a description');
    // As the page loads, the description is read once, with the plot.
    const withIt = await page.evaluate(
      (d) =>
        [...document.querySelectorAll('*')]
          .filter((e) => e.textContent.includes(d) || e.getAttribute('aria-description') === d)
          .map((e) => e.tagName),
      first,
    );
    assert.deepEqual(withIt, ['CANVAS'], "no other element holds the plot's words");
    await step(page, 'F6');
    for (const key of ['ArrowRight', 'ArrowRight', 'Tab', 'End']) await step(page, key);
    const now = (await plot())[0].description;
    assert.notEqual(now, first, 'the description follows the parameters');
    assert.deepEqual(await s.heard(page), [], 'and no change of it is announced');
    assert.ok(
      !(await page.evaluate(
        (d) => [...document.querySelectorAll('[aria-live]')].some((e) => e.textContent.includes(d)),
        now,
      )),
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the time and whether the weight plays are heard, no more often than a reader can follow', async (t) => {
  if (s.skips(t, 'cdp')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  const run = async (ms, each = ms) => {
    for (let t = 0; t < ms; t += each) {
      await s.runFor(page, each);
      await s.settle(page);
    }
  };
  const weight = async () =>
    (await tree(context, page)).find((n) => n.role === 'image' && n.name === 'Weight').description;
  const timeHeard = () => page.locator('.vib-dialog .vib-spoken[aria-description="Current Time"]').textContent();
  try {
    await s.listen(page);
    await step(page, 'F5');
    assert.equal(await timeHeard(), '0.0000 seconds', 'the time is heard with its unit');
    assert.match(await weight(), /^Stopped at 0\.0000 seconds\./);
    assert.deepEqual(await s.heard(page), [], 'opening the dialog announces nothing');

    // Play (the focus starts on it): the weight says it plays.
    await page.keyboard.press('Enter');
    await s.settle(page);
    assert.deepEqual(await s.heard(page), ['Playing.']);
    assert.equal(await weight(), 'Playing.');
    // Each tick rewrites the digits; the time is announced at most every two
    // seconds.
    await page.evaluate(() => {
      window.shownChanges = 0;
      const digits = document.querySelector('.vib-dialog .vib-text[aria-hidden="true"]');
      new MutationObserver(() => {
        window.shownChanges++;
      }).observe(digits, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    await run(5000, 50);
    assert.ok((await page.evaluate(() => window.shownChanges)) >= 60, 'the digits follow the ticks');
    const during = await s.heard(page);
    assert.ok(during.length >= 2 && during.length <= 3, `the time is heard now and then: ${during.join('; ')}`);
    for (const words of during) assert.match(words, /^\d+\.\d{4} seconds$/);

    // Stop (Shift+Tab from Play): where the weight came to rest, once.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await s.settle(page);
    await run(3000);
    const stopped = await s.heard(page);
    assert.equal(stopped.length, 1, stopped.join('; '));
    assert.match(stopped[0], /^Stopped at \d+\.\d{4} seconds\. The weight stands /);
    assert.equal(await weight(), stopped[0]);
    assert.match(await timeHeard(), /^\d+\.\d{4} seconds$/);
    assert.notEqual(await timeHeard(), '0.0000 seconds');

    // A run that ends by itself says so too, once.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await s.settle(page);
    await run(12000, 50);
    const ran = await s.heard(page);
    assert.equal(ran.filter((w) => w.startsWith('Stopped at 10.0000 seconds.')).length, 1, ran.join('; '));
    assert.ok(ran.length <= 1 + 1 + 12 / 2 + 1, `no flood: ${ran.join('; ')}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
