// SPDX-License-Identifier: MIT
// What every part of the page's window system builds with: elements, a
// pointer followed to its release, colours, the dialog font, and writes
// that leave an element alone when it already says the same.
//
// Sizes and places arrive in device pixels, y growing downward, and are
// shown in CSS pixels (device pixels / devicePixelRatio); canvases keep
// their device pixels, each line as many of them wide as the core drew it.

/**
 * @param {string} tag
 * @param {?string} cls
 * @param {?Element} parent
 * @returns {HTMLElement}
 */
export function element(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

/**
 * Follows the pointer that went down on `target` until it comes up: `move`
 * for each move, `up` once at the end (also when the browser cancels it,
 * which the event's type tells).
 *
 * @param {Element} target
 * @param {PointerEvent} down
 * @param {function(PointerEvent): void} move
 * @param {function(PointerEvent): void} [up]
 */
export function capture(target, down, move, up) {
  target.setPointerCapture(down.pointerId);
  const end = (/** @type {PointerEvent} */ ev) => {
    target.removeEventListener('pointermove', move);
    target.removeEventListener('pointerup', end);
    target.removeEventListener('pointercancel', end);
    if (up) up(ev);
  };
  target.addEventListener('pointermove', move);
  target.addEventListener('pointerup', end);
  target.addEventListener('pointercancel', end);
}

/**
 * 0xRRGGBB as CSS.
 *
 * @param {number} rgb
 */
export function cssColor(rgb) {
  return '#' + rgb.toString(16).padStart(6, '0');
}

/**
 * An attribute set, or removed for null, only where it says otherwise now:
 * what did not change is not written again.
 *
 * @param {Element} e
 * @param {string} name
 * @param {?string} value
 */
export function setAttr(e, name, value) {
  if (value === null) {
    if (e.hasAttribute(name)) e.removeAttribute(name);
  } else if (e.getAttribute(name) !== value) {
    e.setAttribute(name, value);
  }
}

/**
 * A style property written only when it changes.
 *
 * @param {HTMLElement} e
 * @param {string} name
 * @param {string} value
 */
export function setStyle(e, name, value) {
  if (e.style.getPropertyValue(name) !== value) e.style.setProperty(name, value);
}

/**
 * `text` with its mnemonic's letter, the one at `at` (-1: none), underlined;
 * returns that letter in lower case ('' when there is none).
 *
 * @param {HTMLElement} e
 * @param {string} text
 * @param {number} at
 */
export function showMnemonic(e, text, at) {
  // `at` counts code points, as the core gives it: a letter outside the
  // Basic Multilingual Plane is one, though JavaScript counts it as two.
  const points = Array.from(text);
  if (at < 0 || at >= points.length) {
    e.textContent = text;
    return '';
  }
  e.textContent = '';
  e.append(points.slice(0, at).join(''));
  element('u', null, e).textContent = points[at];
  e.append(points.slice(at + 1).join(''));
  return points[at].toLowerCase();
}

// The dialog font's line, from its size alone: DejaVu Sans's ascent and
// descent (1901 and 483 of its 2048 units), each rounded to a pixel, as
// Chromium lays a line of it out. Given to every engine, it keeps a line
// as tall in Gecko, which rounds each up, as in Blink and WebKit.
/** @param {number} px */
export function lineHeightOf(px) {
  return Math.round((px * 1901) / 2048) + Math.round((px * 483) / 2048);
}

/** @param {number} px */
export function fontOf(px) {
  return `${px}px/${lineHeightOf(px)}px "DejaVu Sans", "Liberation Sans", Arial, sans-serif`;
}
export const FONT_PX = 13;
export const FONT = fontOf(FONT_PX);

// How long an announcement stays in its live region once the window has
// gone quiet: read by then, it would only be met again, out of date.
export const ANNOUNCEMENT_KEPT_MS = 10000;
