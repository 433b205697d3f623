// The user's actions as drivers report them, turned into the messages the
// program's windows receive.
#include "platform/core/core_internal.h"

namespace pm::core {

bool Blocked(HWND hwnd) {
  const HWND modal = S().modalDialog;
  return modal && Get(modal) && !IsAncestor(modal, hwnd);
}

void QueueInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State& s = S();
  s.queue.push_back(Queued{QMSG{hwnd, msg, mp1, mp2, ++s.clock, POINTL{0, 0}}, true});
}

// Every report is queued as it comes; whether it still reaches its window is
// decided when the loop takes it (window.cpp, RouteInput).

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

void InputResized(HWND topLevel, LONG cx, LONG cy) {
  Window* w = Get(topLevel);
  if (!w) return;
  ResizeWindow(*w, cx, cy);
  if (Window* f = Get(topLevel); f && f->client)
    if (Window* c = Get(f->client)) ResizeWindow(*c, cx, cy);
}

void InputCloseRequest(HWND topLevel) {
  if (!Get(topLevel)) return;
  QueueInput(topLevel, WM_CLOSE, nullptr, nullptr);
}

void InputFocus(HWND hwnd) {
  if (hwnd != NULLHANDLE && !Get(hwnd)) return;
  SetFocusWindow(hwnd, true);
}

void InputTimerFired(std::uint64_t token) {
  for (Timer& t : S().timers) {
    if (t.token == token) {
      t.pending = true;  // at most one tick waits per timer
      return;
    }
  }
}

}  // namespace pm::core
