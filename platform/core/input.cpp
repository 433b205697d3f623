// SPDX-License-Identifier: MIT
// The user's actions as drivers report them: each is queued as it came and
// routed when the loop takes it, so that it meets the windows as they are
// then. Which window still takes the user's input, a modal box's block among
// it, is decided here alone.
#include "platform/core/core_internal.h"

namespace pm::core {

bool Blocked(HWND hwnd) {
  const HWND modal = S().modalDialog;
  return modal && Get(modal) && !IsAncestor(modal, hwnd);
}

namespace {

// A window still takes the user's input when it lives, no modal box
// disables it and its dialog has not been dismissed.
bool TakesInput(HWND hwnd) {
  if (!Get(hwnd) || Blocked(hwnd)) return false;
  const Window* top = Get(TopLevelOf(hwnd));
  return top && !top->dismissed;
}

// Keys go to the window that has the focus when the key is taken, as on any
// desktop, so that keys typed ahead reach the dialog they opened; without a
// focus that takes them, to the window the key came to.
HWND KeyTarget(HWND topLevel) {
  const HWND focus = S().focus;
  if (TakesInput(focus)) return focus;
  Window* top = Get(topLevel);
  if (!top || !TakesInput(topLevel)) return NULLHANDLE;
  return top->client ? top->client : topLevel;
}

}  // namespace

// Turns a report of the user's into the message for its window, as things
// stand now; false when no window takes it any more.
bool RouteInput(QMSG& m) {
  switch (m.msg) {
    case WM_CHAR:
      m.hwnd = KeyTarget(m.hwnd);
      if (m.hwnd == NULLHANDLE) return false;
      // A key pressed here, not the release of the key that opened it.
      if (!(SHORT1FROMMP(m.mp1) & KC_KEYUP)) ShowFocusCues(TopLevelOf(m.hwnd));
      TranslateAccel(m);
      return true;
    case BM_CLICK: {
      Window* b = Get(m.hwnd);
      if (!b || !TakesInput(m.hwnd)) return false;
      // A push button's command goes straight to its owner, in the order the
      // user acted; a check box toggles when the message is dispatched.
      if (b->kind == pm::WindowKind::PushButton) {
        const ULONG time = m.time;
        m = ButtonCommand(*b);
        m.time = time;
      }
      return true;
    }
    case WM_HSCROLL: {
      Window* bar = Get(m.hwnd);
      if (!bar || !TakesInput(m.hwnd)) return false;
      m.hwnd = bar->owner;
      return true;
    }
    default:  // menu commands and close requests
      return TakesInput(m.hwnd);
  }
}

static void QueueInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State& s = S();
  s.queue.push_back(Queued{QMSG{hwnd, msg, mp1, mp2, ++s.clock, POINTL{0, 0}}, true});
}

void InputMenuCommand(HWND frame, USHORT id) {
  if (!Get(frame)) return;
  QueueInput(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void InputKey(HWND topLevel, USHORT vk, USHORT ch, USHORT kcFlags) {
  if (!Get(topLevel)) return;
  USHORT fs = kcFlags;
  if (vk) fs |= KC_VIRTUALKEY;
  if (ch) fs |= KC_CHAR;
  QueueInput(topLevel, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(ch, vk));
}

void InputButtonClicked(HWND button) {
  Window* w = Get(button);
  if (!w || (w->kind != WindowKind::PushButton && w->kind != WindowKind::CheckBox)) return;
  QueueInput(button, BM_CLICK, nullptr, nullptr);
}

void InputScroll(HWND bar, USHORT command, SHORT sliderPos) {
  Window* w = Get(bar);
  if (!w || w->kind != WindowKind::ScrollBar) return;
  // Reported through the queue, in the order the user acted; the owner
  // hears of it when the loop takes it.
  QueueInput(bar, WM_HSCROLL, MPFROM2SHORT(w->id, 0), MPFROM2SHORT(static_cast<USHORT>(sliderPos), command));
}

// A size is applied when reported: the frame's client follows at once, and
// the driver hears of what moved in it.
void InputResized(HWND topLevel, LONG cx, LONG cy) {
  if (Window* w = Get(topLevel)) ResizeFrame(*w, cx, cy);
  TellPlacedWindows();
}

// Applied when reported, as a new size is.
void InputScaleChanged() {
  RelayOutDialogs();
}

void InputCloseRequest(HWND topLevel) {
  if (!Get(topLevel)) return;
  QueueInput(topLevel, WM_CLOSE, nullptr, nullptr);
}

void InputFocus(HWND hwnd) {
  if (hwnd != NULLHANDLE && !Get(hwnd)) return;
  SetFocusWindow(hwnd, true);
}

}  // namespace pm::core
