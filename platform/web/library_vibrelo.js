// SPDX-License-Identifier: MIT
// The driver's calls into the page: each hands its arguments, named, to the
// window system of page/*.js. vib_wait alone suspends the program (Asyncify)
// until an input is queued or the time given has passed.
mergeInto(LibraryManager.library, {
  vib_init: function (background, programKeys) {
    const names = UTF8ToString(programKeys).split('\n').filter((n) => n !== '');
    VibPage.desktop = new VibPage.Desktop(Module.root || document.body, background >>> 0, names);
  },
  vib_font_metrics: function (pCx, pCy) {
    const m = VibPage.desktop.fontMetrics();
    HEAP32[pCx >> 2] = m.cx;
    HEAP32[pCy >> 2] = m.cy;
  },
  vib_screen_size: function (pCx, pCy) {
    const s = VibPage.desktop.screenSize();
    HEAP32[pCx >> 2] = s.cx;
    HEAP32[pCy >> 2] = s.cy;
  },
  vib_now: function () { return performance.now(); },
  vib_create_top: function (hwnd, kind, titleBar, closeButton, minimiseButton, maximiseButton, sizeBorder,
                            dialogBorder, shellSized, owner) {
    VibPage.desktop.windows.createTop(hwnd >>> 0, UTF8ToString(kind), {
      titleBar: !!titleBar, closeButton: !!closeButton, minimiseButton: !!minimiseButton,
      maximiseButton: !!maximiseButton, sizeBorder: !!sizeBorder, dialogBorder: !!dialogBorder, shellSized: !!shellSized
    }, owner >>> 0);
  },
  vib_create: function (hwnd, kind, parent, isClient, background, disabled, align, verticalAlign) {
    VibPage.desktop.windows.create(hwnd >>> 0, UTF8ToString(kind), parent >>> 0, {
      isClient: !!isClient, background: background >>> 0, disabled: !!disabled,
      align: UTF8ToString(align), verticalAlign: UTF8ToString(verticalAlign)
    });
  },
  vib_destroy: function (hwnd) { VibPage.desktop.windows.destroy(hwnd >>> 0); },
  vib_show: function (hwnd, visible) { VibPage.desktop.windows.show(hwnd >>> 0, !!visible); },
  vib_text: function (hwnd, text) { VibPage.desktop.windows.text(hwnd >>> 0, UTF8ToString(text)); },
  vib_place: function (hwnd, x, y, cx, cy) { VibPage.desktop.windows.place(hwnd >>> 0, x, y, cx, cy); },
  vib_state: function (hwnd, isDefault, checked, pos, first, last) {
    VibPage.desktop.controls.state(hwnd >>> 0, !!isDefault, !!checked, pos, first, last);
  },
  vib_menu_item: function (frame, level, id, text, name, separator, submenu, disabled) {
    VibPage.desktop.menus.add(frame >>> 0, level, id, UTF8ToString(text), {
      name: UTF8ToString(name), separator: !!separator, submenu: !!submenu, disabled: !!disabled
    });
  },
  vib_paint: function (hwnd, rgba, x, y, cx, cy, surfaceCx, surfaceCy) {
    const bytes = rgba && cx > 0 && cy > 0 ? new Uint8ClampedArray(HEAPU8.buffer, rgba, cx * cy * 4) : null;
    VibPage.desktop.windows.paint(hwnd >>> 0, bytes, x, y, cx, cy, surfaceCx, surfaceCy);
  },
  vib_focus: function (hwnd) { VibPage.desktop.windows.focus(hwnd >>> 0); },
  vib_modal: function (dialog, modal, alert) { VibPage.desktop.windows.setModal(dialog >>> 0, !!modal, !!alert); },
  vib_names: function (hwnd, name, description, value, live, hasRange, now, minimum, maximum, announcement) {
    VibPage.desktop.windows.names(hwnd >>> 0, UTF8ToString(name), UTF8ToString(description), UTF8ToString(value),
                                  !!live, hasRange ? { now, minimum, maximum } : null, UTF8ToString(announcement));
  },
  vib_wait: function (timeoutMs) {
    return Asyncify.handleSleep((wakeUp) => VibPage.desktop.queue.sleep(timeoutMs, wakeUp));
  },
  // The input taken last stays for its fields to be read.
  vib_take_input: function () {
    VibPage.taken = VibPage.desktop.queue.take();
    return VibPage.taken ? 1 : 0;
  },
  vib_input_number: function (field) {
    const v = VibPage.taken && VibPage.taken[UTF8ToString(field)];
    return typeof v === 'boolean' ? (v ? 1 : 0) : (Number(v) | 0);
  },
  vib_input_text: function (field, to, size) {
    const v = VibPage.taken && VibPage.taken[UTF8ToString(field)];
    stringToUTF8(typeof v === 'string' ? v : '', to, size);
  },
  vib_shutdown: function () { VibPage.desktop.shutdown(); },
  vib_ended: function (code) {
    VibPage.desktop.shutdown();
    if (Module.onEnded) Module.onEnded(code);
  },
});
