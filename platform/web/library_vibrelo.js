// SPDX-License-Identifier: MIT
// The driver's calls into the page: each hands its arguments to the window
// system of dom.js. vib_wait alone suspends the program (Asyncify) until an
// input is queued or the time given has passed.
mergeInto(LibraryManager.library, {
  vib_init: function (background) { VibDom.init(background >>> 0); },
  vib_font_metrics: function (pCx, pCy) {
    var m = VibDom.fontMetrics();
    HEAP32[pCx >> 2] = m[0];
    HEAP32[pCy >> 2] = m[1];
  },
  vib_screen_size: function (pCx, pCy) {
    var s = VibDom.screenSize();
    HEAP32[pCx >> 2] = s[0];
    HEAP32[pCy >> 2] = s[1];
  },
  vib_now: function () { return VibDom.now(); },
  vib_create: function (hwnd, kind, parent, owner, style, frameFlags, isClient, background) {
    VibDom.create(hwnd >>> 0, kind, parent >>> 0, owner >>> 0, style >>> 0, frameFlags >>> 0, isClient,
                  background >>> 0);
  },
  vib_destroy: function (hwnd) { VibDom.destroy(hwnd >>> 0); },
  vib_show: function (hwnd, visible) { VibDom.show(hwnd >>> 0, visible); },
  vib_text: function (hwnd, text) { VibDom.text(hwnd >>> 0, UTF8ToString(text)); },
  vib_place: function (hwnd, x, y, cx, cy) { VibDom.place(hwnd >>> 0, x, y, cx, cy); },
  vib_state: function (hwnd, isDefault, checked, pos, first, last) {
    VibDom.state(hwnd >>> 0, isDefault, checked, pos, first, last);
  },
  vib_menu_item: function (frame, level, id, text, style, attribute) {
    VibDom.menuItem(frame >>> 0, level, id, UTF8ToString(text), style, attribute);
  },
  vib_paint: function (hwnd, rgba, x, y, cx, cy, surfaceCx, surfaceCy) {
    VibDom.paint(hwnd >>> 0, rgba, x, y, cx, cy, surfaceCx, surfaceCy);
  },
  vib_focus: function (hwnd) { VibDom.focus(hwnd >>> 0); },
  vib_modal: function (dialog, modal) { VibDom.modal(dialog >>> 0, modal); },
  vib_names: function (hwnd, name, description, live) {
    VibDom.names(hwnd >>> 0, UTF8ToString(name), UTF8ToString(description), live);
  },
  vib_wait: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) { VibDom.sleep(timeoutMs, wakeUp); });
  },
  vib_take_input: function (words) { return VibDom.take(words); },
  vib_shutdown: function () { VibDom.shutdown(); },
  vib_ended: function (code) { VibDom.ended(code); },
});
