// SPDX-License-Identifier: MIT
// The user's actions, queued for the program. Nothing in the page calls
// into the program: a handler queues an input and wakes the waiting loop,
// no more; the program takes the inputs when it resumes.

/**
 * An input as the driver reads it, field by field.
 *
 * @typedef {{kind: string, window: number, [field: string]: (string|number|boolean)}} Input
 */

// The user's actions, oldest first, as records: { kind, window, ... }.
export class Queue {
  /** @param {HTMLElement} root */
  constructor(root) {
    this.root = root;
    /** @type {Input[]} */
    this.inputs = [];
    /** @type {?function(): void} */
    this.wake = null;
    this.wakeTimer = 0;
    /** @type {?function(): void} told each time the program waits */
    this.onWait = null;
    this.busy(true);
  }

  // While the program has input to handle the desktop is busy, as assistive
  // technology is told; it is ready again when the program waits for the user.
  busy(on) {
    if (on) this.root.setAttribute('aria-busy', 'true');
    else this.root.removeAttribute('aria-busy');
  }

  /** @param {Input} input */
  push(input) {
    const last = this.inputs[this.inputs.length - 1];
    // A drag's moves, a border's sizes and a screen's changes count only
    // where they end up.
    const same = last && last.kind === input.kind && last.window === input.window;
    if (same && (input.kind === 'resize' || input.kind === 'drag' || input.kind === 'scale')) {
      this.inputs[this.inputs.length - 1] = input;
    } else {
      this.inputs.push(input);
    }
    this.busy(true);
    this.wakeSoon();
  }

  wakeSoon() {
    if (!this.wake) return;
    const wakeUp = this.wake;
    this.wake = null;
    clearTimeout(this.wakeTimer);
    // After the handler that queued has returned, never inside it.
    Promise.resolve().then(() => wakeUp());
  }

  // The program waits for an input, or `timeout` ms (< 0: no limit).
  sleep(timeout, wakeUp) {
    this.wake = wakeUp;
    if (this.onWait) this.onWait();
    if (this.inputs.length) {
      this.wakeSoon();
      return;
    }
    this.busy(false);
    if (timeout >= 0) {
      this.wakeTimer = setTimeout(() => {
        if (this.wake !== wakeUp) return;
        this.wake = null;
        this.busy(true);
        wakeUp();
      }, timeout);
    }
  }

  // The oldest input, or nothing.
  take() {
    return this.inputs.shift();
  }

  clear() {
    this.inputs = [];
    this.wake = null;
    clearTimeout(this.wakeTimer);
    this.busy(false);
  }
}
