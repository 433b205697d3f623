// SPDX-License-Identifier: MIT
// Every text has room in every language the program carries: each text of
// the three dialogs lies inside its control (a button's inside its border,
// a check box's label, a group box's title), no two controls overlap but a
// group box round its own, and the menu bar's and the File menu's items
// hold their texts and stay inside the main window. The boxes are the
// page's own: the range of each text against its control's box.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

// The languages the program ships, and the build's two test languages: one
// every text about twice as long, one right to left. The test languages
// follow English, so their dialogs' sizes are pinned too (Chromium's, CSS
// pixels of the whole window): as large in every engine, and English's for
// the one whose marks of direction show nothing.
const languages = [
  { lang: 'en' },
  { lang: 'de' },
  { lang: 'es' },
  { lang: 'fr' },
  { lang: 'it' },
  { lang: 'pt-BR' },
  { lang: 'ru' },
  { lang: 'ja' },
  { lang: 'zh-CN' },
  { lang: 'ar' },
  { lang: 'en-XA', parms: [626, 335], anim: [410, 294] },
  { lang: 'ar-XB', parms: [434, 335], anim: [316, 294] },
  // Texts measured in device pixels, each part of one whole, and shown in
  // CSS pixels: at another scale the dialogs are as large.
  { lang: 'en-XA', scale: 2, parms: [626, 335.5], anim: [410, 294] },
  { lang: 'en-XA', scale: 1.5, parms: [626, 342], anim: [410, 300] },
  { lang: 'de', scale: 1.5 },
].filter((l) => !l.scale || Number.isInteger(l.scale) || s.engineCan.fractionalScale);
const PARMS = 'IDD_PARMS',
  ANIM = 'IDD_ANIMATE';

// In the page: where a text leaves its box or a control another's, as
// lines of words; none when everything fits. A sub-pixel's slack for the
// engine's own rounding of a text's edge.
function misfits() {
  const slack = 0.05;
  const out = [];
  const textBox = (el) => {
    const r = document.createRange();
    r.selectNodeContents(el);
    return r.getBoundingClientRect();
  };
  // The box inside the element's border.
  const inner = (el) => {
    const b = el.getBoundingClientRect();
    return {
      left: b.left + el.clientLeft,
      right: b.left + el.clientLeft + el.clientWidth,
      top: b.top,
      bottom: b.bottom,
    };
  };
  const holds = (box, t) => t.left >= box.left - slack && t.right <= box.right + slack;
  const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const within = (a, b) => b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
  const check = (where, box, textEl) => {
    if (!textEl.textContent) return;
    const t = textBox(textEl);
    if (!holds(box, t))
      out.push(
        `${where} "${textEl.textContent}": ${t.left.toFixed(2)}..${t.right.toFixed(2)} ` +
          `leaves ${box.left.toFixed(2)}..${box.right.toFixed(2)}`,
      );
  };
  for (const dlg of document.querySelectorAll('.vib-dialog')) {
    const title = dlg.querySelector('.vib-title');
    const name = title ? title.textContent : 'the About box';
    const body = dlg.querySelector('.vib-body');
    const controls = Array.from(body.children).filter((c) => c.offsetParent !== null);
    const dialogBox = body.getBoundingClientRect();
    for (const c of controls) {
      const where = `${name}: ${c.className}`;
      if (c.matches('.vib-button')) check(where, inner(c), c);
      else if (c.matches('.vib-check')) check(where, c.getBoundingClientRect(), c.querySelector('.vib-label'));
      else if (c.matches('.vib-text')) check(where, c.getBoundingClientRect(), c);
      else if (c.matches('.vib-group')) check(where, inner(c), c.querySelector('.vib-legend'));
      if (!within(dialogBox, c.getBoundingClientRect())) out.push(`${where} leaves its dialog`);
    }
    for (let i = 0; i < controls.length; i++)
      for (let j = i + 1; j < controls.length; j++) {
        const a = controls[i].getBoundingClientRect(),
          b = controls[j].getBoundingClientRect();
        const grouped =
          (controls[i].matches('.vib-group') && within(a, b)) || (controls[j].matches('.vib-group') && within(b, a));
        if (overlap(a, b) && !grouped)
          out.push(
            `${name}: ${controls[i].className} "${controls[i].textContent}" and ` +
              `${controls[j].className} "${controls[j].textContent}" overlap`,
          );
      }
  }
  const frame = document.querySelector('.vib-frame').getBoundingClientRect();
  for (const item of document.querySelectorAll('.vib-menubar > .vib-menuitem')) {
    check('the menu bar', item.getBoundingClientRect(), item.querySelector('.vib-menutext'));
    const b = item.getBoundingClientRect();
    if (b.right > frame.right + slack || b.left < frame.left - slack)
      out.push(`the menu bar's "${item.textContent}" leaves the main window`);
  }
  for (const item of document.querySelectorAll('.vib-dropdown:not([hidden]) .vib-menuitem')) {
    for (const part of item.querySelectorAll('.vib-menutext, .vib-menukey')) check('the drop-down', inner(item), part);
    if (item.scrollWidth > item.clientWidth) out.push(`the drop-down's "${item.textContent}" is cut`);
  }
  return out;
}

for (const { lang, scale = 1, parms, anim } of languages) {
  test(`every text has room in ${lang} at scale ${scale}`, async () => {
    const { context, page, errors } = await s.open(env.browser, env.server.url + '?locale=' + lang, {
      deviceScaleFactor: scale,
    });
    try {
      await page.keyboard.press('F6');
      await s.settle(page);
      await page.keyboard.press('F5');
      await s.settle(page);
      if (parms) {
        // The parameters dialog opened first, the animation dialog next.
        const boxes = await page.evaluate(() =>
          Array.from(document.querySelectorAll('.vib-dialog'), (d) => {
            const b = d.getBoundingClientRect();
            return [b.width, b.height];
          }),
        );
        for (const [got, want, what] of [
          [boxes[0], parms, PARMS],
          [boxes[1], anim, ANIM],
        ])
          for (const i of [0, 1])
            assert.ok(
              Math.abs(got[i] - want[i]) <= 1,
              `${lang}, ${s.engine}, ${scale}: ${what} is ${got}, not ${want}`,
            );
      }
      // The About box, modal, by the File menu's last item; the menu is
      // looked at open, with its items, before.
      await page.locator('.vib-frame .vib-menubar > .vib-menuitem').first().click();
      await s.settle(page);
      const menu = await page.evaluate(misfits);
      await page.locator('.vib-dropdown:not([hidden]) .vib-menuitem').last().click();
      await s.settle(page);
      const count = await page.locator('.vib-dialog').count();
      assert.equal(count, 3, `${lang}: the three dialogs are open`);
      assert.deepEqual([...new Set([...menu, ...(await page.evaluate(misfits))])], [], lang);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}
