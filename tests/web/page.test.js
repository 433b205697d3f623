// SPDX-License-Identifier: MIT
// The page around the program: it runs from a folder opened as file://, it
// keeps working offline once loaded over http, and it says plainly why when
// it cannot run.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const env = s.shared();

test('from a folder opened as file://', async () => {
  const { context, page, errors } = await s.open(env.browser, 'file://' + path.join(s.buildDir, 'index.html'));
  try {
    s.assertSamePicture(await s.canvasRgb(page, '.vib-frame .vib-client'), s.plotref(640, 480), 'from file://');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('once loaded over http, it loads again without a network', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    clock: false,
  });
  try {
    await s.waitFor(page, () => navigator.serviceWorker.controller !== null, 'the service worker to take the page');
    await context.setOffline(true);
    env.server.offline(true);
    await page.reload();
    await s.waitFor(page, s.shows.running, 'the plot offline');
    s.assertSamePicture(await s.canvasRgb(page, '.vib-frame .vib-client'), s.plotref(640, 480), 'offline');
    // Whatever the page refers to comes offline too: its style, scripts,
    // manifest and icons, not only what the plot needs. (Nothing but the
    // first visit has fetched them yet, and that was before the service
    // worker took the page.)
    const missing = await page.evaluate(async () => {
      const urls = new Set([location.href]);
      for (const e of document.querySelectorAll('link[href], script[src]')) urls.add(e.href || e.src);
      const manifest = document.querySelector('link[rel="manifest"]').href;
      const icons = await fetch(manifest)
        .then((r) => r.json())
        .then(
          (m) => m.icons,
          () => [],
        );
      for (const icon of icons) urls.add(new URL(icon.src, manifest).href);
      const failed = [];
      for (const url of urls) {
        if (
          !(await fetch(url).then(
            (r) => r.ok,
            () => false,
          ))
        )
          failed.push(url);
      }
      return failed;
    });
    assert.deepEqual(missing, [], 'every file the page refers to is there offline');
    if (!s.cannot('cdp')) {
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      await cdp.detach();
      // The test's browser context is a private one, which never installs.
      assert.deepEqual(
        installabilityErrors.filter((e) => e.errorId !== 'in-incognito'),
        [],
        'offline, Chromium finds nothing in the page that keeps it from installing as an app',
      );
    }
    assert.deepEqual(errors, []);
  } finally {
    env.server.offline(false);
    await context.close();
  }
});

test("the manifest makes it an app with the project's icon", async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(s.buildDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Vibrelo');
  assert.equal(manifest.display, 'standalone');
  for (const icon of manifest.icons) assert.ok(fs.existsSync(path.join(s.buildDir, icon.src)), icon.src);
});

async function message(page) {
  await s.waitFor(page, () => !document.getElementById('notice').hidden, "the page's message");
  return page.locator('#notice-text').textContent();
}

test('a folder without its program or its start says so', async () => {
  for (const [missing, says] of [
    ['vibrelo.js', /vibrelo\.js is missing/],
    ['start.js', /start\.js is missing/],
  ]) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-page-'));
    for (const f of ['index.html', 'start.js', 'vibrelo.css', 'vibrelo.js']) {
      if (f !== missing) fs.copyFileSync(path.join(s.buildDir, f), path.join(dir, f));
    }
    const partial = await s.serve(dir);
    const context = await env.browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(partial.url);
      assert.match(await message(page), says, `without ${missing}`);
    } finally {
      await context.close();
      await partial.close();
      fs.rmSync(dir, { recursive: true });
    }
  }
});

test('a browser without WebAssembly says so', async () => {
  const context = await env.browser.newContext();
  try {
    await context.addInitScript(() => {
      delete window.WebAssembly;
    });
    const page = await context.newPage();
    await page.goto(env.server.url);
    assert.match(await message(page), /cannot run WebAssembly/);
    assert.equal(await page.locator('#restart').isVisible(), false);
  } finally {
    await context.close();
  }
});
