// SPDX-License-Identifier: MIT
// The page under its own Content Security Policy, as a school's host sends
// it (scripts/serve_page.py) and as its meta tag holds from a folder opened
// as file://: the program starts, ends and starts again with nothing
// refused, and the new start is a button anyone can see and reach.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');
const s = require('./support');

const env = {};

// The host's server on a free port, its address read from what it prints.
async function serveAsHost(dir) {
  const server = spawn('python3', [path.join(__dirname, '..', '..', 'scripts', 'serve_page.py'), dir, '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // Its log of requests, kept for a start that fails.
  let log = '';
  server.stderr.on('data', (chunk) => {
    log = (log + chunk).slice(-4000);
  });
  const url = await new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`scripts/serve_page.py ended (${code}) before it served:\n${log}`)));
    readline.createInterface({ input: server.stdout }).once('line', (line) => {
      const address = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
      if (address) resolve(address[0]);
      else reject(new Error(`scripts/serve_page.py said: ${line}`));
    });
  });
  return {
    url,
    close: () =>
      new Promise((resolve) => {
        if (server.exitCode !== null) resolve();
        else {
          server.once('exit', resolve);
          server.kill();
        }
      }),
  };
}

before(async () => {
  env.host = await serveAsHost(s.buildDir);
  env.browser = await s.launch();
});
after(async () => {
  await env.browser?.close();
  await env.host?.close();
});

// The policy the page names, which the host sends too.
const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(
  fs.readFileSync(path.join(s.buildDir, 'index.html'), 'utf8'),
)[1];

// Every refusal the policy makes in the page, as the page's own event
// reports it in every engine (console errors are kept beside, where the
// engine's driver passes them on).
function keepViolations() {
  window.vibViolations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.vibViolations.push(
      `${e.effectiveDirective} refused ${e.blockedURI || 'inline'} (${e.sourceFile}:${e.lineNumber})`,
    );
  });
}

// The WCAG contrast ratio of two computed colours, "rgb(r, g, b)".
function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, b] = css
      .match(/\d+(\.\d+)?/g)
      .slice(0, 3)
      .map((v) => {
        const c = Number(v) / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const client = '.vib-frame .vib-client';

test('nothing is refused, served by a host and from file://', async () => {
  const ways = [
    ['served with the host headers', () => env.host.url],
    ['from a folder opened as file://', () => 'file://' + path.join(s.buildDir, 'index.html')],
  ];
  for (const [what, url] of ways) {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await context.addInitScript(keepViolations);
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => {
        if (m.type() === 'error') errors.push(m.text());
      });
      page.on('pageerror', (e) => errors.push(String(e)));
      const response = await page.goto(url());
      if (url().startsWith('http')) {
        assert.equal(response.headers()['content-security-policy'], policy, `${what}: the policy as a header`);
      }
      await s.waitFor(page, s.shows.running, `the first plot ${what}`);
      s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), what);
      // Both dialogs, their styles set as they open, then the end and a new
      // start from the page's notice.
      for (const key of ['F6', 'F5']) {
        await page.keyboard.press(key);
        await s.settle(page);
      }
      await page.keyboard.press('F3');
      await s.waitFor(page, s.shows.ended, `the end ${what}`);
      await page.getByRole('button', { name: 'Start Vibrelo again' }).click();
      await s.waitFor(page, s.shows.running, `a new start ${what}`);
      assert.deepEqual(await page.evaluate(() => window.vibViolations), [], `${what}: the policy refused nothing`);
      assert.deepEqual(errors, [], what);
      // And the page hears a refusal in this engine: an inline script,
      // which the policy refuses, is neither run nor passed over in silence.
      await page.evaluate(() => {
        const inline = document.createElement('script');
        inline.textContent = 'window.vibInlineRan = true;';
        document.head.append(inline);
      });
      await s.waitFor(page, () => window.vibViolations.length > 0, `the refusal of an inline script ${what}`);
      assert.equal(await page.evaluate(() => window.vibInlineRan), undefined, `${what}: the inline script did not run`);
    } finally {
      await context.close();
    }
  }
});

test('the new start is drawn as a button, with a ring for the keyboard', async () => {
  const { context, page, errors } = await s.open(env.browser, env.host.url);
  try {
    await page.keyboard.press('F3');
    await s.waitFor(page, s.shows.ended, 'the end');
    const look = await page.locator('#restart').evaluate((b) => {
      const own = getComputedStyle(b);
      return {
        focused: document.activeElement === b && b.matches(':focus-visible'),
        color: own.color,
        background: own.backgroundColor,
        border: own.borderTopColor,
        outline: own.outlineStyle,
        outlineWidth: parseFloat(own.outlineWidth),
        outlineColor: own.outlineColor,
        around: getComputedStyle(document.getElementById('notice')).backgroundColor,
      };
    });
    assert.ok(look.focused, 'the keyboard finds the new start focused');
    assert.ok(contrast(look.color, look.background) >= 4.5, `its words: ${look.color} on ${look.background}`);
    assert.ok(contrast(look.border, look.around) >= 3, `its edge: ${look.border} on ${look.around}`);
    assert.notEqual(look.outline, 'none', 'its focus ring');
    assert.ok(look.outlineWidth >= 2, `its focus ring is ${look.outlineWidth} px wide`);
    assert.ok(contrast(look.outlineColor, look.around) >= 3, `its ring: ${look.outlineColor} on ${look.around}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
