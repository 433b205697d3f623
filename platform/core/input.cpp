// The user's actions as drivers report them, turned into the messages the
// program's windows receive.
#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// While a modal dialog runs, only it and its items take the user's input.
bool Blocked(HWND hwnd) {
  const HWND modal = S().modalDialog;
  return modal && Get(modal) && !IsAncestor(modal, hwnd);
}

}  // namespace

void InputMenuCommand(HWND frame, USHORT id) {
  Window* w = Get(frame);
  if (!w || Blocked(frame)) return;
  WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void InputKey(HWND topLevel, USHORT vk, USHORT ch, USHORT kcFlags) {
  Window* top = Get(topLevel);
  if (!top || Blocked(topLevel) || top->dismissed) return;
  // The key goes to the focus window when it lies in this top-level window,
  // else to the main window's client or the dialog itself.
  HWND target = S().focus;
  if (!Get(target) || !IsAncestor(topLevel, target)) target = top->client ? top->client : topLevel;
  USHORT fs = kcFlags;
  if (vk) fs |= KC_VIRTUALKEY;
  if (ch) fs |= KC_CHAR;
  WinPostMsg(target, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(ch, vk));
}

void InputButtonClicked(HWND button) {
  Window* w = Get(button);
  if (!w || Blocked(button)) return;
  if (w->kind != WindowKind::PushButton && w->kind != WindowKind::CheckBox) return;
  PressButton(button);
}

void InputResized(HWND topLevel, LONG cx, LONG cy) {
  Window* w = Get(topLevel);
  if (!w) return;
  ResizeWindow(*w, cx, cy);
  if (Window* f = Get(topLevel); f && f->client)
    if (Window* c = Get(f->client)) ResizeWindow(*c, cx, cy);
}

void InputCloseRequest(HWND topLevel) {
  if (!Get(topLevel) || Blocked(topLevel)) return;
  WinPostMsg(topLevel, WM_CLOSE, nullptr, nullptr);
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
