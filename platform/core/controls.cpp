// SPDX-License-Identifier: MIT
// The built-in window classes: frame, button, static text and scroll bar.
// Their state lives in the window record; a host only mirrors it.
#include <algorithm>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

void StateChanged(HWND hwnd) {
  NoteChanged(hwnd);
}

// Reports a user's scroll action to the owner; the bar itself stays put
// until its owner sets it.
void ReportScroll(Window& bar, USHORT command, SHORT pos) {
  WinSendMsg(bar.owner, WM_HSCROLL, MPFROM2SHORT(bar.id, 0), MPFROM2SHORT(static_cast<USHORT>(pos), command));
}

}  // namespace

std::vector<POINTL> FocusMarkPixels(LONG cx, LONG cy) {
  constexpr LONG kInset = 2;
  std::vector<POINTL> dots;
  const LONG left = kInset, top = kInset, right = cx - 1 - kInset, bottom = cy - 1 - kInset;
  if (right - left < 2 || bottom - top < 2) return dots;
  // Walk the outline once, clockwise from the top-left corner; every other
  // pixel of the walk is set, so the dots run on evenly round the corners.
  LONG step = 0;
  auto visit = [&](LONG x, LONG y) {
    if (step++ % 2 == 0) dots.push_back(POINTL{x, y});
  };
  for (LONG x = left; x < right; ++x) visit(x, top);
  for (LONG y = top; y < bottom; ++y) visit(right, y);
  for (LONG x = right; x > left; --x) visit(x, bottom);
  for (LONG y = bottom; y > top; --y) visit(left, y);
  return dots;
}

QMSG ButtonCommand(const Window& button) {
  return QMSG{button.owner, WM_COMMAND, MPFROMSHORT(button.id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE), 0,
              POINTL{0, 0}};
}

void PressButton(HWND button) {
  WinSendMsg(button, BM_CLICK, nullptr, nullptr);
}

MRESULT FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case WM_COMMAND:
      // Menu and accelerator commands are the client's to handle.
      return w->client ? WinSendMsg(w->client, msg, mp1, mp2) : nullptr;
    case WM_CLOSE:
      if (w->client) return WinSendMsg(w->client, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case BM_CLICK:
      if (w->kind == WindowKind::CheckBox) {
        if (w->style & BS_AUTOCHECKBOX) {
          w->checked = !w->checked;
          StateChanged(hwnd);
        }
        WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, BN_CLICKED), MPFROMHWND(hwnd));
      } else {
        // Like a click: the command reaches the owner through the queue.
        const QMSG m = ButtonCommand(*w);
        WinPostMsg(m.hwnd, m.msg, m.mp1, m.mp2);
      }
      return nullptr;
    case BM_QUERYCHECK:
      return MRFROMLONG(w->checked ? 1 : 0);
    case BM_SETCHECK: {
      const bool was = w->checked;
      w->checked = SHORT1FROMMP(mp1) != 0;
      if (was != w->checked) StateChanged(hwnd);
      return MRFROMLONG(was ? 1 : 0);
    }
    case BM_SETDEFAULT:
      w->isDefault = SHORT1FROMMP(mp1) != 0;
      StateChanged(hwnd);
      return MRFROMLONG(1);
    case WM_CHAR: {
      const USHORT fs = SHORT1FROMMP(mp1);
      const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      if (vk == VK_SPACE && !(fs & KC_KEYUP)) {
        PressButton(hwnd);
        return nullptr;
      }
      if (vk == VK_SPACE) return nullptr;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case SBM_SETSCROLLBAR: {
      // The position is a signed 16-bit value; outside the range it becomes
      // the nearer end.
      const SHORT first = static_cast<SHORT>(SHORT1FROMMP(mp2));
      const SHORT last = static_cast<SHORT>(SHORT2FROMMP(mp2));
      w->scrollFirst = std::min(first, last);
      w->scrollLast = std::max(first, last);
      w->scrollPos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), w->scrollFirst, w->scrollLast);
      StateChanged(hwnd);
      return MRFROMLONG(TRUE);
    }
    case SBM_SETPOS:
      w->scrollPos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), w->scrollFirst, w->scrollLast);
      StateChanged(hwnd);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      // A held part's repeat is queued as the user's input, as a press is,
      // so what it changes is the user's change, not a tick's.
      if (SHORT1FROMMP(mp1) == static_cast<USHORT>(kScrollRepeatTimer)) {
        RepeatHeldBar(*w);
        if (Window* again = Get(hwnd); again && again->held)
          WinStartTimer(1, hwnd, kScrollRepeatTimer, kHoldRepeatMs);
      }
      return nullptr;
    case SBM_QUERYPOS:
      return MRFROMLONG(static_cast<USHORT>(w->scrollPos));
    case SBM_QUERYRANGE:
      return MRFROMLONG(static_cast<ULONG>(static_cast<USHORT>(w->scrollFirst)) |
                        (static_cast<ULONG>(static_cast<USHORT>(w->scrollLast)) << 16));
    case WM_CHAR: {
      // A focused bar answers the keys as a desktop scroll bar does.
      const USHORT fs = SHORT1FROMMP(mp1);
      const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      USHORT cmd = 0;
      SHORT pos = w->scrollPos;
      // Left and Right move the thumb that way: in a language written from
      // right to left the bar's larger values lie to the left.
      const bool rtl = CurrentRightToLeft();
      switch (vk) {
        case VK_LEFT:
          cmd = rtl ? SB_LINERIGHT : SB_LINELEFT;
          break;
        case VK_RIGHT:
          cmd = rtl ? SB_LINELEFT : SB_LINERIGHT;
          break;
        case VK_PAGEUP:
          cmd = SB_PAGELEFT;
          break;
        case VK_PAGEDOWN:
          cmd = SB_PAGERIGHT;
          break;
        case VK_HOME:
          cmd = SB_SLIDERPOSITION;
          pos = w->scrollFirst;
          break;
        case VK_END:
          cmd = SB_SLIDERPOSITION;
          pos = w->scrollLast;
          break;
        default:
          return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
      ReportScroll(*w, (fs & KC_KEYUP) ? SB_ENDSCROLL : cmd, pos);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::core
