// SPDX-License-Identifier: MIT
// The window system in the page: the core's windows as elements, and the
// user's actions on them as a queue of inputs that the program's loop takes
// when it resumes. Nothing here calls into the program: a handler queues an
// input and wakes the waiting loop, no more.
//
// Sizes and places arrive in device pixels, y growing downward, and are
// shown in CSS pixels (device pixels / devicePixelRatio); canvases keep
// their device pixels, so lines stay one device pixel thin.
'use strict';

var VibDom = (function () {
  // The core's kinds of window, in its order.
  var FRAME = 0, DIALOG = 1, PAINTED = 2, PUSHBUTTON = 3, CHECKBOX = 4, STATIC = 5, GROUPBOX = 6, SCROLLBAR = 7;
  var HWND_DESKTOP = 1;
  // Inputs, as the driver takes them.
  var IN_MENU = 1, IN_KEY = 2, IN_CLICK = 3, IN_SCROLL = 4, IN_RESIZE = 5, IN_CLOSE = 6, IN_FOCUS = 7;
  var SB_LINELEFT = 1, SB_LINERIGHT = 2, SB_PAGELEFT = 3, SB_PAGERIGHT = 4;
  var SB_SLIDERTRACK = 5, SB_SLIDERPOSITION = 6, SB_ENDSCROLL = 7;
  var KC_SHIFT = 0x08, KC_CTRL = 0x10, KC_ALT = 0x20, KC_KEYUP = 0x40;
  var FCF_TITLEBAR = 0x1, FCF_SYSMENU = 0x2, FCF_SIZEBORDER = 0x8, FCF_MINBUTTON = 0x10, FCF_MAXBUTTON = 0x20;
  var FCF_SHELLPOSITION = 0x400;
  var FS_DLGBORDER = 0x80, WS_DISABLED = 0x40000000;
  var MIS_SUBMENU = 0x10, MIS_SEPARATOR = 0x4, MIA_DISABLED = 0x4000;
  var DT_CENTER = 0x100, DT_RIGHT = 0x200, DT_VCENTER = 0x400, DT_BOTTOM = 0x800;
  var FONT = '13px "DejaVu Sans", "Liberation Sans", Arial, sans-serif';

  var VK = {
    Backspace: 0x05, Tab: 0x06, Enter: 0x08, Escape: 0x0f, ' ': 0x10, PageUp: 0x11, PageDown: 0x12,
    End: 0x13, Home: 0x14, ArrowLeft: 0x15, ArrowUp: 0x16, ArrowRight: 0x17, ArrowDown: 0x18
  };
  var VK_BACKTAB = 0x07, VK_ENTER = 0x1e, VK_F1 = 0x20;

  var root = null;
  var dpr = 1;
  var wins = new Map();
  var queue = [];
  var wake = null, wakeTimer = 0;
  var zTop = 10;
  var active = null;      // the top-level window that takes the keys
  var modal = null;
  var openMenu = null;    // the menu bar item whose drop-down is open
  var listeners = [];
  var firstPlot = 0;
  var settingFocus = false;  // the core is moving the focus: no echo
  // The program's time: the page's, unless the page hands over a clock of its
  // own (tests pin it, so that no result depends on the machine's speed).
  var clock = null;

  function css(px) { return px / dpr + 'px'; }

  function listen(target, type, fn, opts) {
    target.addEventListener(type, fn, opts);
    listeners.push([target, type, fn, opts]);
  }

  // ---------------------------------------------------------------- inputs

  function push(input) {
    var last = queue[queue.length - 1];
    // A drag's moves and a border's sizes count only where they end up.
    if (last && last[0] === input[0] && last[1] === input[1] &&
        (input[0] === IN_RESIZE || (input[0] === IN_SCROLL && input[2] === SB_SLIDERTRACK && last[2] === SB_SLIDERTRACK))) {
      queue[queue.length - 1] = input;
    } else {
      queue.push(input);
    }
    wakeSoon();
  }

  function wakeSoon() {
    if (!wake) return;
    var w = wake;
    wake = null;
    clock.clearTimeout(wakeTimer);
    // After the handler that queued has returned, never inside it.
    Promise.resolve().then(function () { w(); });
  }

  function sleep(timeout, wakeUp) {
    wake = wakeUp;
    if (queue.length) {
      wakeSoon();
      return;
    }
    if (timeout >= 0) {
      wakeTimer = clock.setTimeout(function () {
        if (wake === wakeUp) { wake = null; wakeUp(); }
      }, timeout);
    }
  }

  function take(ptr) {
    var input = queue.shift();
    if (!input) return 0;
    for (var i = 0; i < 5; i++) HEAP32[(ptr >> 2) + i] = input[i] || 0;
    return 1;
  }

  // --------------------------------------------------------------- windows

  function rec(hwnd) { return wins.get(hwnd); }

  function topOf(r) {
    while (r && r.parent !== HWND_DESKTOP) r = rec(r.parent);
    return r;
  }

  function raise(top) {
    if (!top || !top.top) return;
    top.el.style.zIndex = String(++zTop);
    active = top;
    wins.forEach(function (w) { if (w.top) w.el.classList.toggle('vib-active', w === top); });
  }

  // 0xRRGGBB as CSS.
  function cssColor(rgb) {
    return '#' + ('000000' + rgb.toString(16)).slice(-6);
  }

  function el(tag, cls, parent) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
  }

  function createTop(r, fcf, style) {
    var w = el('div', 'vib-window ' + (r.kind === FRAME ? 'vib-frame' : 'vib-dialog'), root);
    w.tabIndex = -1;
    w.dataset.hwnd = r.hwnd;
    w.hidden = true;
    w.setAttribute('role', r.kind === FRAME ? 'region' : 'dialog');
    r.el = w;
    r.top = true;
    r.fcf = fcf;
    if (fcf & FCF_TITLEBAR) {
      var bar = el('div', 'vib-titlebar', w);
      r.title = el('span', 'vib-title', bar);
      if (fcf & FCF_MINBUTTON) {
        var min = el('button', 'vib-min', bar);
        min.type = 'button';
        min.tabIndex = -1;
        min.textContent = '\u2013';
        min.setAttribute('aria-label', 'Minimise');
        min.addEventListener('click', function () { w.classList.toggle('vib-minimised'); });
      }
      if (fcf & FCF_MAXBUTTON) {
        var max = el('button', 'vib-max', bar);
        max.type = 'button';
        max.tabIndex = -1;
        max.textContent = '\u25a1';
        max.setAttribute('aria-label', 'Maximise');
        max.addEventListener('click', function () { maximise(r, max); });
      }
      if (fcf & FCF_SYSMENU) {
        var close = el('button', 'vib-close', bar);
        close.type = 'button';
        close.tabIndex = -1;
        close.textContent = '\u00d7';
        close.setAttribute('aria-label', 'Close');
        close.addEventListener('click', function () { push([IN_CLOSE, r.hwnd]); });
      }
      dragWith(bar, r);
    } else if (style & FS_DLGBORDER) {
      w.classList.add('vib-bordered');
    }
    if (r.kind === FRAME) {
      r.menubar = el('div', 'vib-menubar', w);
      r.menubar.setAttribute('role', 'menubar');
      r.menus = [];
    }
    r.body = el('div', 'vib-body', w);
    if (fcf & FCF_SIZEBORDER) {
      ['e', 's', 'se'].forEach(function (edge) { sizeWith(el('div', 'vib-grip vib-grip-' + edge, w), r, edge); });
    }
    w.addEventListener('pointerdown', function () { raise(r); }, true);
  }

  // Maximised, the frame fills the page and its client takes the rest; once
  // more, it gets its size and place back. The sizes go through the core.
  function maximise(r, button) {
    var e = r.el;
    if (r.restore) {
      var back = r.restore;
      r.restore = null;
      e.style.left = back.left;
      e.style.top = back.top;
      push([IN_RESIZE, r.hwnd, back.cx, back.cy]);
      button.setAttribute('aria-label', 'Maximise');
      return;
    }
    r.restore = { left: e.style.left, top: e.style.top, cx: r.cx, cy: r.cy };
    var extraW = e.offsetWidth - r.body.offsetWidth, extraH = e.offsetHeight - r.body.offsetHeight;
    e.style.left = '0px';
    e.style.top = '0px';
    push([IN_RESIZE, r.hwnd, Math.max(Math.floor((root.clientWidth - extraW) * dpr), 0),
          Math.max(Math.floor((root.clientHeight - extraH) * dpr), 0)]);
    button.setAttribute('aria-label', 'Restore');
  }

  function dragWith(bar, r) {
    bar.addEventListener('pointerdown', function (e) {
      if (e.button !== 0 || e.target.tagName === 'BUTTON') return;
      e.preventDefault();
      bar.setPointerCapture(e.pointerId);
      var x0 = e.clientX - r.el.offsetLeft, y0 = e.clientY - r.el.offsetTop;
      function move(m) {
        r.el.style.left = Math.max(m.clientX - x0, -r.el.offsetWidth + 40) + 'px';
        r.el.style.top = Math.max(m.clientY - y0, 0) + 'px';
      }
      function up() {
        bar.removeEventListener('pointermove', move);
        bar.removeEventListener('pointerup', up);
        bar.removeEventListener('pointercancel', up);
      }
      bar.addEventListener('pointermove', move);
      bar.addEventListener('pointerup', up);
      bar.addEventListener('pointercancel', up);
    });
  }

  // The frame's border and corner: the size goes to the core, and the frame
  // takes the size the core gives its client.
  function sizeWith(grip, r, edge) {
    grip.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      e.preventDefault();
      grip.setPointerCapture(e.pointerId);
      var x0 = e.clientX, y0 = e.clientY, w0 = r.cx, h0 = r.cy;
      function move(m) {
        var w = edge === 's' ? w0 : Math.max(Math.round(w0 + (m.clientX - x0) * dpr), 0);
        var h = edge === 'e' ? h0 : Math.max(Math.round(h0 + (m.clientY - y0) * dpr), 0);
        push([IN_RESIZE, r.hwnd, w, h]);
      }
      function up() {
        grip.removeEventListener('pointermove', move);
        grip.removeEventListener('pointerup', up);
        grip.removeEventListener('pointercancel', up);
      }
      grip.addEventListener('pointermove', move);
      grip.addEventListener('pointerup', up);
      grip.addEventListener('pointercancel', up);
    });
  }

  function create(hwnd, kind, parent, owner, style, fcf, isClient, background) {
    var r = { hwnd: hwnd, kind: kind, parent: parent, style: style, x: 0, y: 0, cx: 0, cy: 0, isClient: !!isClient };
    wins.set(hwnd, r);
    if (parent === HWND_DESKTOP && (kind === FRAME || kind === DIALOG)) {
      createTop(r, fcf, style);
      return;
    }
    var p = rec(parent);
    var host = p ? (p.body || p.el) : root;
    var e;
    switch (kind) {
      case PAINTED:
        e = el('canvas', isClient ? 'vib-canvas vib-client' : 'vib-canvas', host);
        // Where the surface does not reach (not yet painted, or no memory for
        // it), the window shows the colour the core erases it to; a client
        // gives it to the whole of its frame's body.
        e.style.background = cssColor(background);
        if (isClient) host.style.background = e.style.background;
        e.width = 0;
        e.height = 0;
        e.setAttribute('role', 'img');
        e.tabIndex = -1;
        r.ctx = e.getContext('2d');
        break;
      case PUSHBUTTON:
        e = el('button', 'vib-button', host);
        e.type = 'button';
        e.addEventListener('click', function () { push([IN_CLICK, hwnd]); });
        break;
      case CHECKBOX:
        e = el('div', 'vib-check', host);
        e.setAttribute('role', 'checkbox');
        e.setAttribute('aria-checked', 'false');
        el('span', 'vib-box', e);
        r.label = el('span', 'vib-label', e);
        e.addEventListener('click', function () { push([IN_CLICK, hwnd]); });
        break;
      case STATIC:
        e = el('div', 'vib-text', host);
        e.style.textAlign = (style & DT_RIGHT) ? 'right' : (style & DT_CENTER) ? 'center' : 'left';
        e.style.alignItems = (style & DT_VCENTER) ? 'center' : (style & DT_BOTTOM) ? 'flex-end' : 'flex-start';
        e.style.justifyContent = (style & DT_RIGHT) ? 'flex-end' : (style & DT_CENTER) ? 'center' : 'flex-start';
        break;
      case GROUPBOX:
        e = el('div', 'vib-group', host);
        r.label = el('span', 'vib-legend', e);
        break;
      case SCROLLBAR:
        e = createScrollBar(r, host);
        break;
      default:
        e = el('div', 'vib-area', host);
    }
    r.el = e;
    e.dataset.hwnd = hwnd;
    e.hidden = true;
    if (kind !== STATIC && kind !== GROUPBOX) {
      e.tabIndex = -1;  // the core moves the focus, the page's Tab never does
      e.addEventListener('focus', function () { if (!settingFocus) push([IN_FOCUS, hwnd]); });
    }
    if (style & WS_DISABLED) e.setAttribute('aria-disabled', 'true');
  }

  function createScrollBar(r, host) {
    var e = el('div', 'vib-scroll', host);
    e.setAttribute('role', 'scrollbar');
    e.setAttribute('aria-orientation', 'horizontal');
    var left = el('div', 'vib-arrow vib-left', e);
    var track = el('div', 'vib-track', e);
    var thumb = el('div', 'vib-thumb', track);
    var right = el('div', 'vib-arrow vib-right', e);
    left.textContent = '\u25c4';
    right.textContent = '\u25ba';
    r.scroll = { pos: 0, first: 0, last: 0, track: track, thumb: thumb };
    var hwnd = r.hwnd;
    // An arrow or a page area held down repeats, as on the desktop, and the
    // scroll ends when the button comes up.
    function holder(part, commandAt) {
      part.addEventListener('pointerdown', function (ev) {
        if (ev.button !== 0 || ev.target === thumb) return;
        ev.preventDefault();
        e.focus({ preventScroll: true });
        part.setPointerCapture(ev.pointerId);
        var x = ev.clientX;
        function fire() {
          var c = commandAt(x);
          if (c) push([IN_SCROLL, hwnd, c, r.scroll.pos]);
        }
        fire();
        // Held: after 400 ms, every 50 ms.
        var repeat = 0, delay = clock.setTimeout(function again() {
          fire();
          repeat = clock.setTimeout(again, 50);
        }, 400);
        function move(m) { x = m.clientX; }
        function up() {
          clock.clearTimeout(delay);
          clock.clearTimeout(repeat);
          part.removeEventListener('pointermove', move);
          part.removeEventListener('pointerup', up);
          part.removeEventListener('pointercancel', up);
          push([IN_SCROLL, hwnd, SB_ENDSCROLL, r.scroll.pos]);
        }
        part.addEventListener('pointermove', move);
        part.addEventListener('pointerup', up);
        part.addEventListener('pointercancel', up);
      });
    }
    holder(left, function () { return SB_LINELEFT; });
    holder(right, function () { return SB_LINERIGHT; });
    holder(track, function (x) {
      var t = thumb.getBoundingClientRect();
      if (x < t.left) return SB_PAGELEFT;
      if (x >= t.right) return SB_PAGERIGHT;
      return 0;
    });
    // The wheel chooses a position three lines on, as the desktop's does.
    e.addEventListener('wheel', function (ev) {
      var d = Math.abs(ev.deltaX) > Math.abs(ev.deltaY) ? ev.deltaX : ev.deltaY;
      if (!d) return;
      ev.preventDefault();
      var sc = r.scroll, p = Math.min(Math.max(sc.pos + (d > 0 ? 3 : -3), sc.first), sc.last);
      push([IN_SCROLL, hwnd, SB_SLIDERPOSITION, p]);
      push([IN_SCROLL, hwnd, SB_ENDSCROLL, p]);
    }, { passive: false });
    // The thumb follows the pointer only when the owner sets the bar.
    thumb.addEventListener('pointerdown', function (ev) {
      if (ev.button !== 0) return;
      ev.preventDefault();
      e.focus({ preventScroll: true });
      thumb.setPointerCapture(ev.pointerId);
      var grab = ev.clientX - thumb.getBoundingClientRect().left;
      var pos = r.scroll.pos;
      function at(clientX) {
        var tr = track.getBoundingClientRect(), span = tr.width - thumb.offsetWidth;
        var s = r.scroll, f = span > 0 ? (clientX - grab - tr.left) / span : 0;
        f = Math.min(Math.max(f, 0), 1);
        return Math.round(s.first + f * (s.last - s.first));
      }
      function move(m) {
        var p = at(m.clientX);
        if (p === pos) return;
        pos = p;
        push([IN_SCROLL, hwnd, SB_SLIDERTRACK, pos]);
      }
      function up() {
        thumb.removeEventListener('pointermove', move);
        thumb.removeEventListener('pointerup', up);
        thumb.removeEventListener('pointercancel', up);
        push([IN_SCROLL, hwnd, SB_SLIDERPOSITION, pos]);
        push([IN_SCROLL, hwnd, SB_ENDSCROLL, pos]);
      }
      thumb.addEventListener('pointermove', move);
      thumb.addEventListener('pointerup', up);
      thumb.addEventListener('pointercancel', up);
    });
    return e;
  }

  function layoutScroll(r) {
    var s = r.scroll, range = s.last - s.first;
    // The thumb keeps a tenth of the groove; its place is the core's position.
    var share = 0.1, f = range > 0 ? (s.pos - s.first) / range : 0;
    s.thumb.style.width = share * 100 + '%';
    s.thumb.style.left = f * (1 - share) * 100 + '%';
    r.el.setAttribute('aria-valuemin', s.first);
    r.el.setAttribute('aria-valuemax', s.last);
    r.el.setAttribute('aria-valuenow', s.pos);
  }

  function destroy(hwnd) {
    var r = rec(hwnd);
    if (!r) return;
    wins.delete(hwnd);
    if (r.el) r.el.remove();
    if (active === r) active = null;
    if (openMenu && openMenu.frame === r) closeMenu();
  }

  function show(hwnd, visible) {
    var r = rec(hwnd);
    if (!r) return;
    r.el.hidden = !visible;
    if (r.top && visible) {
      raise(r);
      placeTop(r);
      // The shell's first size is one of CSS pixels, so that the window opens
      // as large at any scale; the core then has it in device pixels.
      if (!r.shownOnce && (r.fcf & FCF_SHELLPOSITION) && dpr !== 1) {
        push([IN_RESIZE, hwnd, Math.round(r.cx * dpr), Math.round(r.cy * dpr)]);
      }
      r.shownOnce = true;
    }
  }

  // "~" marks the mnemonic: the letter after it is underlined.
  function setMnemonic(e, text) {
    e.textContent = '';
    var i = text.indexOf('~');
    if (i < 0 || i + 1 >= text.length) {
      e.textContent = text;
      return '';
    }
    e.appendChild(document.createTextNode(text.slice(0, i)));
    var u = el('u', null, e);
    u.textContent = text[i + 1];
    e.appendChild(document.createTextNode(text.slice(i + 2)));
    return text[i + 1].toLowerCase();
  }

  function text(hwnd, t) {
    var r = rec(hwnd);
    if (!r) return;
    if (r.top) {
      if (r.title) r.title.textContent = t;
      if (t) r.el.setAttribute('aria-label', t);
      return;
    }
    switch (r.kind) {
      case PUSHBUTTON: r.mnemonic = setMnemonic(r.el, t); break;
      case CHECKBOX: r.mnemonic = setMnemonic(r.label, t); break;
      case GROUPBOX: setMnemonic(r.label, t); break;
      case STATIC: r.el.textContent = t; break;
      default: break;
    }
  }

  function placeTop(r) {
    var b = r.body;
    b.style.width = css(r.cx);
    b.style.height = css(r.cy);
    if (r.placed || r.el.hidden) return;
    // The client lies where the core first puts it; title and menu sit above
    // it, kept inside the page. From then on the window stays where the user
    // leaves it, and a new size keeps its top left corner.
    var e = r.el;
    e.style.left = Math.max(r.x / dpr - b.offsetLeft - e.clientLeft, 0) + 'px';
    e.style.top = Math.max(r.y / dpr - b.offsetTop - e.clientTop, 0) + 'px';
    r.placed = true;
  }

  function place(hwnd, x, y, cx, cy) {
    var r = rec(hwnd);
    if (!r) return;
    r.x = x; r.y = y; r.cx = cx; r.cy = cy;
    if (r.top) {
      placeTop(r);
      return;
    }
    var s = r.el.style;
    if (r.ctx && (r.el.width !== cx || r.el.height !== cy)) {
      // A new size is a new surface; its paint follows before the page is
      // drawn again.
      r.el.width = cx;
      r.el.height = cy;
    }
    if (r.isClient) {
      s.width = css(cx);
      s.height = css(cy);
      return;
    }
    s.left = css(x);
    s.top = css(y);
    s.width = css(cx);
    s.height = css(cy);
    if (r.kind === STATIC || r.kind === CHECKBOX) s.lineHeight = css(cy);
  }

  function state(hwnd, isDefault, checked, pos, first, last) {
    var r = rec(hwnd);
    if (!r) return;
    if (r.kind === PUSHBUTTON) r.el.classList.toggle('vib-default', !!isDefault);
    else if (r.kind === CHECKBOX) r.el.setAttribute('aria-checked', checked ? 'true' : 'false');
    else if (r.kind === SCROLLBAR) {
      r.scroll.pos = pos; r.scroll.first = first; r.scroll.last = last;
      layoutScroll(r);
    }
  }

  function paint(hwnd, ptr, x, y, w, h, scx, scy) {
    var r = rec(hwnd);
    if (!r || !r.ctx) return;
    var c = r.el;
    if (c.width !== scx || c.height !== scy) {
      c.width = scx;
      c.height = scy;
      c.style.width = css(scx);
      c.style.height = css(scy);
    }
    if (!ptr || w <= 0 || h <= 0) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4);
    r.ctx.putImageData(new ImageData(bytes, w, h), x, y);
    if (r.isClient && !firstPlot) {
      firstPlot = performance.now();
      if (Module.onFirstPlot) Module.onFirstPlot(firstPlot);
    }
  }

  function focus(hwnd) {
    var r = rec(hwnd);
    if (!r) return;
    var top = topOf(r);
    if (top && !top.el.hidden) raise(top);
    if (!r.el || r.el.hidden) return;
    settingFocus = true;
    try {
      r.el.focus({ preventScroll: true });
    } finally {
      settingFocus = false;
    }
  }

  function setModal(hwnd, on) {
    modal = on ? rec(hwnd) : null;
    wins.forEach(function (w) {
      if (!w.top) return;
      if (on && w.hwnd !== hwnd) w.el.setAttribute('inert', '');
      else w.el.removeAttribute('inert');
    });
    var r = rec(hwnd);
    if (r) {
      if (on) r.el.setAttribute('aria-modal', 'true');
      else r.el.removeAttribute('aria-modal');
    }
    if (on) closeMenu();
  }

  function names(hwnd, name, description, live) {
    var r = rec(hwnd);
    if (!r) return;
    var e = r.el;
    if (name) e.setAttribute('aria-label', name);
    else if (!r.top) e.removeAttribute('aria-label');
    if (description) e.setAttribute('aria-description', description);
    else e.removeAttribute('aria-description');
    if (live) e.setAttribute('aria-live', 'polite');
  }

  // ------------------------------------------------------------------ menu

  function menuItem(frame, level, id, t, style, attribute) {
    var f = rec(frame);
    if (!f || !f.menubar) return;
    var parent = level === 0 ? null : f.menus[f.menus.length - 1];
    if (style & MIS_SEPARATOR) {
      if (parent) el('div', 'vib-separator', parent.drop).setAttribute('role', 'separator');
      return;
    }
    var tab = t.indexOf('\t');
    var label = tab < 0 ? t : t.slice(0, tab);
    var item = el('div', 'vib-menuitem', parent ? parent.drop : f.menubar);
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    var face = el('span', 'vib-menutext', item);
    var m = { frame: f, id: id, el: item, mnemonic: setMnemonic(face, label), sub: !!(style & MIS_SUBMENU), items: [] };
    item.setAttribute('aria-label', label.replace(/~/g, ''));
    if (tab >= 0) el('span', 'vib-menukey', item).textContent = t.slice(tab + 1);
    if (attribute & MIA_DISABLED) item.setAttribute('aria-disabled', 'true');
    if (m.sub) {
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
      m.drop = el('div', 'vib-dropdown', item);
      m.drop.setAttribute('role', 'menu');
      m.drop.hidden = true;
    }
    if (parent) parent.items.push(m);
    else f.menus.push(m);
    item.addEventListener('click', function (e) {
      e.stopPropagation();
      if (m.sub) {
        if (openMenu === m) closeMenu();
        else openDropdown(m);
      } else if (!(attribute & MIA_DISABLED)) {
        choose(m);
      }
    });
    item.addEventListener('pointerenter', function () {
      if (parent && openMenu === parent) highlight(parent, parent.items.indexOf(m));
    });
  }

  function choose(m) {
    closeMenu();
    push([IN_MENU, m.frame.hwnd, m.id]);
  }

  function openDropdown(m) {
    closeMenu();
    openMenu = m;
    m.drop.hidden = false;
    m.el.setAttribute('aria-expanded', 'true');
    m.el.classList.add('vib-open');
    highlight(m, -1);
  }

  function closeMenu() {
    if (!openMenu) return;
    var m = openMenu;
    openMenu = null;
    m.drop.hidden = true;
    m.el.setAttribute('aria-expanded', 'false');
    m.el.classList.remove('vib-open');
  }

  function highlight(m, index) {
    m.hot = index;
    m.items.forEach(function (it, i) { it.el.classList.toggle('vib-hot', i === index); });
    if (index >= 0) m.items[index].el.focus({ preventScroll: true });
  }

  // Keys while a drop-down is open: they are the menu's, not the program's.
  function menuKey(e) {
    var m = openMenu, n = m.items.length;
    var step = function (d) {
      var i = m.hot;
      for (var k = 0; k < n; k++) {
        i = (i + d + n) % n;
        if (m.items[i].el.getAttribute('aria-disabled') !== 'true') break;
      }
      highlight(m, i);
    };
    if (e.key === 'ArrowDown') step(1);
    else if (e.key === 'ArrowUp') step(-1);
    else if (e.key === 'Escape') { var f = m.frame; closeMenu(); focusKeys(f); }
    else if (e.key === 'Enter' || e.key === ' ') { if (m.hot >= 0) choose(m.items[m.hot]); }
    else if (e.key.length === 1) {
      var letter = e.key.toLowerCase();
      for (var i = 0; i < n; i++) if (m.items[i].mnemonic === letter) { choose(m.items[i]); break; }
    }
    else return false;
    return true;
  }

  // Alt with a letter of the menu bar: opens that menu or runs that command.
  function menuBarKey(top, e) {
    if (!top || !top.menus || !e.altKey || e.ctrlKey || e.key.length !== 1) return false;
    var letter = e.key.toLowerCase();
    for (var i = 0; i < top.menus.length; i++) {
      var m = top.menus[i];
      if (m.mnemonic !== letter) continue;
      if (m.sub) { openDropdown(m); highlight(m, 0); }
      else choose(m);
      return true;
    }
    return false;
  }

  function focusKeys(top) {
    if (top && top.el && !top.el.hidden) top.el.focus({ preventScroll: true });
  }

  // ------------------------------------------------------------------ keys

  function keyOf(e, up) {
    var vk = 0, ch = 0, fs = 0;
    if (/^F([1-9]|1[0-2])$/.test(e.key)) vk = VK_F1 + Number(e.key.slice(1)) - 1;
    else if (e.key === 'Tab' && e.shiftKey) vk = VK_BACKTAB;
    else if (e.key === 'Enter' && e.code === 'NumpadEnter') vk = VK_ENTER;
    else if (VK[e.key] !== undefined) vk = VK[e.key];
    if (e.key.length === 1) {
      var c = e.key.charCodeAt(0);
      if (c >= 0x20 && c < 0x7f) ch = c;
    }
    if (!vk && !ch) return null;
    if (e.shiftKey) fs |= KC_SHIFT;
    if (e.ctrlKey) fs |= KC_CTRL;
    if (e.altKey) fs |= KC_ALT;
    if (up) fs |= KC_KEYUP;
    return [vk, ch, fs];
  }

  // The keys go to the window that holds the focus; with the focus nowhere
  // (on the page itself), to the active window, else the topmost one shown.
  function topForKeys(e) {
    if (modal) return modal;
    var t = e.target && e.target.closest ? e.target.closest('.vib-window') : null;
    var r = t ? rec(Number(t.dataset.hwnd)) : null;
    if (r && !r.el.hidden) return r;
    if (active && !active.el.hidden && wins.get(active.hwnd) === active) return active;
    var best = null;
    wins.forEach(function (w) {
      if (w.top && !w.el.hidden && (!best || Number(w.el.style.zIndex) > Number(best.el.style.zIndex))) best = w;
    });
    return best;
  }

  function onKey(e, up) {
    if (!wins.size) return;
    var top = topForKeys(e);
    if (!up && openMenu && menuKey(e)) { e.preventDefault(); return; }
    if (!up && !modal && menuBarKey(top, e)) { e.preventDefault(); return; }
    var k = keyOf(e, up);
    if (!k || !top) return;
    // The program's keys are not the browser's: F5 does not reload, Tab does
    // not leave the window, Space does not press a button behind the core's
    // back. Shortcuts with Ctrl or Meta stay the browser's.
    if (k[0] || e.altKey || !(e.ctrlKey || e.metaKey)) e.preventDefault();
    push([IN_KEY, top.hwnd, k[0], k[1], k[2]]);
  }

  // ------------------------------------------------------------------ setup

  function init(background) {
    root = Module.root || document.body;
    clock = Module.clock || {
      now: function () { return performance.now(); },
      setTimeout: function (f, ms) { return setTimeout(f, ms); },
      clearTimeout: function (id) { clearTimeout(id); }
    };
    dpr = window.devicePixelRatio || 1;
    root.style.setProperty('--vib-dialog', cssColor(background));
    root.style.setProperty('--vib-font', FONT);
    // For tests and tools: whether the program waits with nothing queued.
    Module.vibState = function () { return { waiting: !!wake, queued: queue.length }; };
    listen(window, 'keydown', function (e) { onKey(e, false); }, true);
    listen(window, 'keyup', function (e) { onKey(e, true); }, true);
    listen(window, 'pointerdown', function (e) {
      if (openMenu && !openMenu.el.contains(e.target)) closeMenu();
    }, true);
  }

  function fontMetrics() {
    var ctx = document.createElement('canvas').getContext('2d');
    ctx.font = FONT;
    var sample = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    var m = ctx.measureText(sample);
    var ascent = m.fontBoundingBoxAscent || 12, descent = m.fontBoundingBoxDescent || 4;
    return [Math.round(m.width / sample.length * dpr), Math.ceil((ascent + descent) * dpr)];
  }

  function screenSize() {
    return [Math.round(root.clientWidth * dpr), Math.round(root.clientHeight * dpr)];
  }

  function shutdown() {
    closeMenu();
    listeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    listeners = [];
    wins.forEach(function (w) { if (w.el) w.el.remove(); });
    wins.clear();
    queue = [];
    wake = null;
    clock.clearTimeout(wakeTimer);
  }

  function ended(code) {
    shutdown();
    if (Module.onEnded) Module.onEnded(code);
  }

  return {
    now: function () { return clock.now(); }, init: init, fontMetrics: fontMetrics, screenSize: screenSize, create: create, destroy: destroy, show: show,
    text: text, place: place, state: state, menuItem: menuItem, paint: paint, focus: focus, modal: setModal,
    names: names, sleep: sleep, take: take, shutdown: shutdown, ended: ended
  };
})();
